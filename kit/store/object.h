#pragma once
// One row of an entity, as held by a context. Object is a cheap handle (copy freely): every handle
// to the same row of the same context shares one record, so a change made through one handle is
// seen through all of them, and fetching a row again returns the same record with any unsaved
// changes it has.
//
// Values are read and written by attribute name. A missing value reads as a null QVariant, an
// empty string, 0, 0.0, an invalid date, false or a null image. Image values are loaded from the
// file the first time they are read.
//
// Threading: an Object belongs to the thread of its context. Only id() and entity() may be read
// from another thread (a block save captures them on the main thread and looks the row up again
// in its own context with Context::object()).

#include <QAnyStringView>
#include <QDateTime>
#include <QImage>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <memory>

namespace kit::store {

namespace detail {
struct Row;
}
class ValueTransformer;

// An image value as the file holds it, read without being decoded, so that the decoding can run
// on another thread: decode() may be called on any thread, also after the row is let go. Bytes
// that cannot be decoded are answered as they are (image() reads them as no value).
struct StoredImage {
    QImage image;     // the value itself when the context already holds it decoded (or unsaved)
    QByteArray data;  // else the stored bytes; empty for no value
    std::shared_ptr<const ValueTransformer> transformer;
    bool failed = false; // the file could not be read: whether there is a value is not known

    // The image value (null for none, or for bytes that are not a picture).
    QImage decode() const;
};

// Identity of a row: its entity's position in the model and its key. Stable from creation on,
// valid in every context of the same store.
struct ObjectId {
    int entity = -1;
    std::int64_t key = 0;

    bool isNull() const { return entity < 0; }
    friend bool operator==(const ObjectId&, const ObjectId&) = default;
};

class Object {
public:
    // A null handle: no row.
    Object() = default;

    bool isNull() const { return !row_; }
    explicit operator bool() const { return row_ != nullptr; }

    ObjectId id() const;
    // The entity's name; empty for a null handle.
    QString entity() const;

    // Reading. An unknown attribute reads as no value (and is logged once).
    QVariant value(QAnyStringView attribute) const;
    bool hasValue(QAnyStringView attribute) const;
    QString text(QAnyStringView attribute) const;
    std::int64_t integer(QAnyStringView attribute) const;
    double real(QAnyStringView attribute) const;
    QDateTime date(QAnyStringView attribute) const;
    bool boolean(QAnyStringView attribute) const;
    QImage image(QAnyStringView attribute) const;
    // An image attribute without decoding it; the row does not keep what is read for it.
    StoredImage storedImage(QAnyStringView attribute) const;

    // Writing: the change stays in the context until it is saved. A null QVariant (or a null
    // image) removes the value. The value is converted to the attribute's kind (a "3" for a whole
    // number becomes 3); a value that cannot be converted is refused and logged. Writing to a
    // deleted row does nothing.
    void setValue(QAnyStringView attribute, const QVariant& value);
    void setText(QAnyStringView attribute, const QString& value) { setValue(attribute, value); }
    void setInteger(QAnyStringView attribute, std::int64_t value) { setValue(attribute, QVariant::fromValue<qlonglong>(value)); }
    void setReal(QAnyStringView attribute, double value) { setValue(attribute, value); }
    void setDate(QAnyStringView attribute, const QDateTime& value) { setValue(attribute, value); }
    void setBoolean(QAnyStringView attribute, bool value) { setValue(attribute, value); }
    void setImage(QAnyStringView attribute, const QImage& value);

    // State in its context.
    bool isInserted() const;   // created and not yet saved
    bool isDeleted() const;    // removed (pending or saved)
    bool hasChanges() const;   // inserted, deleted or changed since the last save

    friend bool operator==(const Object& a, const Object& b) { return a.row_ == b.row_; }

private:
    friend class Context;
    friend class Store;
    explicit Object(std::shared_ptr<detail::Row> row) : row_(std::move(row)) {}
    std::shared_ptr<detail::Row> row_;
};

} // namespace kit::store
