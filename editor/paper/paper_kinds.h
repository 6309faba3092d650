#pragma once
// The papers a page can be written on. A page stores its paper as a picture name ("LinedPaper.png"
// and the seven others below); the paper chooser shows one clip button per kind, and the page
// editor draws the named picture under the page. A stored name is outside input (a store may come
// from a restore or an older version), so only the eight names below are ever used as pictures.

#include <QRectF>
#include <QString>

#include <array>
#include <optional>

namespace editor {

struct PaperKind {
    const char* clipPicture;   // the chooser's button picture
    const char* storedName;    // the page's `background` and the paper picture drawn under the page
    int buttonY;               // the chooser button's y; every button is 200 x 49 at x = 25
    int markerY;               // the selection marker's y when this kind is chosen
};

// Lined, yellow lined, graph, white, parchment, music, football, soccer, in the chooser's order.
inline constexpr std::array<PaperKind, 8> kPaperKinds{{
    {"LinedPaperClip.png", "LinedPaper.png", 25, 20},
    {"YellowPaperClip.png", "LinedPaperYellow.png", 80, 75},
    {"GraphPaperClip.png", "GraphPaper.png", 135, 130},
    {"WhitePaperClip.png", "WhitePaper.png", 190, 185},
    {"ParchmentClip.png", "Parchment.png", 245, 240},
    {"MusicClip.png", "Music.png", 300, 295},
    {"FootballClip.png", "Football.png", 355, 350},
    {"SoccerClip.png", "Soccer.png", 410, 405},
}};

// The paper of new pages when a notebook names none, and of pages made from a PDF.
inline constexpr const char* kDefaultPaper = "LinedPaper.png";
inline constexpr const char* kPdfPaper = "WhitePaper.png";
// The paper name of the pages of a whiteboard notebook; it names no picture.
inline constexpr const char* kWhiteboardPaper = "Whiteboard";

// The index in kPaperKinds of the kind stored under name, or none.
std::optional<int> paperKindIndex(const QString& storedName);

// The picture to draw under a page whose stored paper is storedName: the name itself when it is
// one of the eight papers, otherwise an empty name (the paper layer stays empty). Never a path.
QString paperPicture(const QString& storedName);

// Chooser geometry, in the chooser's points.
inline constexpr double kPaperButtonX = 25;
inline constexpr double kPaperButtonWidth = 200;
inline constexpr double kPaperButtonHeight = 49;
QRectF paperButtonFrame(int kindIndex);
// The marker stands 5 points above and to the left of its kind's button.
QRectF paperMarkerFrame(int kindIndex);

} // namespace editor
