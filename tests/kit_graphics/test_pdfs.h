#pragma once
// PDF files made by the tests themselves: a rectangle painted through QPdfWriter, and small
// hand-written files for what QPdfWriter cannot express (a page rotation entry, a crop box).

#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <string>
#include <vector>

namespace test_pdfs {

// A single page of the given size in points with rect (points, origin top left) filled in color.
inline void writeFilledRectangle(const QString& path, QSizeF pagePoints, QRectF rect, QColor color)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(pagePoints, QPageSize::Point));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(72);
    QPainter painter(&writer);
    painter.fillRect(rect, color);
}

struct Page {
    std::string mediaBox = "0 0 612 792";
    std::string cropBox;     // none when empty
    int rotate = 0;          // the page's /Rotate entry, none when 0
    std::string content;     // the content stream, e.g. "1 0 0 rg 0 0 50 100 re f"
};

// A PDF with the given pages and a correct cross-reference table. A page tree that lists itself as
// its only child (loopingTree) makes the PDF library loop for good while it opens the file.
inline void writePages(const QString& path, const std::vector<Page>& pages, bool loopingTree = false)
{
    std::string out = "%PDF-1.4\n";
    std::vector<size_t> offsets;
    auto object = [&](const std::string& body) {
        offsets.push_back(out.size());
        out += std::to_string(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
    };
    std::string kids;
    for (size_t i = 0; i < pages.size(); ++i)
        kids += std::to_string(3 + 2 * i) + " 0 R ";
    object("<< /Type /Catalog /Pages 2 0 R >>");
    object("<< /Type /Pages /Kids [" + (loopingTree ? std::string("2 0 R") : kids) + "] /Count " +
           std::to_string(pages.size()) + " >>");
    for (size_t i = 0; i < pages.size(); ++i) {
        const Page& p = pages[i];
        std::string dict = "<< /Type /Page /Parent 2 0 R /MediaBox [" + p.mediaBox + "]";
        if (!p.cropBox.empty())
            dict += " /CropBox [" + p.cropBox + "]";
        if (p.rotate)
            dict += " /Rotate " + std::to_string(p.rotate);
        dict += " /Contents " + std::to_string(4 + 2 * i) + " 0 R >>";
        object(dict);
        object("<< /Length " + std::to_string(p.content.size()) + " >>\nstream\n" + p.content + "\nendstream");
    }
    const size_t xref = out.size();
    out += "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t offset : offsets) {
        char line[32];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        out += line;
    }
    out += "trailer\n<< /Size " + std::to_string(offsets.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(out.data(), qint64(out.size()));
}

// The file above: one page, whose tree lists itself as its own child.
inline void writeLoopingPageTree(const QString& path)
{
    writePages(path, {Page{.mediaBox = "0 0 612 792", .cropBox = "", .rotate = 0, .content = "0 0 1 rg 100 100 200 200 re f"}},
               true);
}

} // namespace test_pdfs
