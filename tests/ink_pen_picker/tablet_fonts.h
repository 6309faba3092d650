#pragma once
// Font families as a tablet lists them, for the picker's tests: font names that may be shorter than
// their family's name, a family whose fonts tie in length, one without fonts, a small-letter name.

#include "ink/pen_picker/font_list.h"

#include <map>

class TabletFonts : public ink::FontCatalog {
public:
    QStringList families() const override
    {
        QStringList names;
        for (const auto& [name, faces] : faces_)
            names.prepend(name); // any order
        return names;
    }
    std::vector<ink::FontFace> faces(const QString& family) const override
    {
        const auto it = faces_.find(family);
        return it == faces_.end() ? std::vector<ink::FontFace>{} : it->second;
    }
    double systemFontSize() const override { return 14; }

private:
    static ink::FontFace face(const char* name, const char* family, const char* style = "")
    {
        return {QString::fromLatin1(name), QString::fromLatin1(family), QString::fromLatin1(style)};
    }
    std::map<QString, std::vector<ink::FontFace>> faces_{
        {"Helvetica Neue",
         {face("HelveticaNeue-Bold", "Helvetica Neue", "Bold"), face("HelveticaNeue", "Helvetica Neue")}},
        {"Arial", {face("Arial-BoldMT", "Arial", "Bold"), face("ArialMT", "Arial")}},
        {"Courier", {face("Courier-Bold", "Courier", "Bold"), face("Courier-Thin", "Courier", "Thin")}},
        {"Zapfino", {face("Zapfino", "Zapfino")}},
        {"academy", {face("academy", "academy")}},
        {"Empty", {}},
    };
};
