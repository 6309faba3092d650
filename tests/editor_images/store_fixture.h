#pragma once
// The notebook store in a temporary home folder, with time on the virtual clock, and the Image
// rows the placed photos are kept in.

#include "kit/store/store.h"
#include "shell/store/model.h"
#include "tests/support/notebook_store.h"
#include "tests/support/print_qstring.h"

#include <QImage>

namespace imagestest {

namespace entity = shell::store::entity;
namespace image = shell::store::image;
namespace page = shell::store::page;

inline const QString kPadId = QStringLiteral("Dec 14, 2026, 5:43:05 PM");

struct StoreFixture : test_support::NotebookStoreFixture {
    kit::store::Object addImage(const QString& imageID, int pageNO, const QRectF& frame, const QString& padId = kPadId,
                                const QImage& picture = {})
    {
        auto row = store.create(entity::Image);
        row.setText(image::imageID, imageID);
        row.setText(image::imagePadID, padId);
        row.setInteger(image::imagePageNO, pageNO);
        row.setReal(image::xPos, frame.x());
        row.setReal(image::yPos, frame.y());
        row.setReal(image::width, frame.width());
        row.setReal(image::height, frame.height());
        if (!picture.isNull())
            row.setImage(image::image, picture);
        EXPECT_TRUE(store.save().ok());
        return row;
    }

    // The rows of the Image entity as the store file holds them.
    std::vector<kit::store::Object> storedImages(kit::store::Store& reader)
    {
        settle();
        EXPECT_TRUE(reader.open(file, shell::store::model()).ok());
        return reader.fetchAll(entity::Image, image::imageID, true);
    }
};

// A picture whose top-left pixel is red, the rest blue.
inline QImage markedPicture(int w, int h)
{
    QImage picture(w, h, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::blue);
    picture.setPixelColor(0, 0, Qt::red);
    return picture;
}

} // namespace imagestest
