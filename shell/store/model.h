#pragma once
// The notebook store's model: seven entities that name each other only by text keys (a notebook's
// `PadID`, a page number), never by relationships. These constants are the names to pass to
// kit::store (store.fetch(entity::Page, ...), row.text(page::text)); the predicate texts are
// written out where they are used, e.g. "(pagePadID == %@) AND (pageNO == %i)".

#include "kit/store/model.h"

namespace shell::store {

namespace entity {
inline constexpr char Pad[] = "Pad";                       // a notebook
inline constexpr char Page[] = "Page";                     // one page of a notebook
inline constexpr char Folder[] = "Folder";
inline constexpr char Bookmark[] = "Bookmark";
inline constexpr char Image[] = "Image";                   // a photo placed on a page
inline constexpr char RecordingSpots[] = "RecordingSpots"; // a time mark of an audio recording
inline constexpr char Tasks[] = "Tasks";                   // a to-do item
} // namespace entity

namespace pad {
inline constexpr char PadID[] = "PadID";                 // text: the key, set once at creation
inline constexpr char Title[] = "Title";                 // text: "Title" when the user gave none
inline constexpr char Type[] = "Type";                   // text: "Notebook", "PDF" or "Whiteboard"
inline constexpr char padIcon[] = "padIcon";             // text: cover image name
inline constexpr char padFolderID[] = "padFolderID";     // text: folderID, absent or "" at top level
inline constexpr char DefaultPageBG[] = "DefaultPageBG"; // text: paper of new pages
inline constexpr char lastPage[] = "lastPage";           // whole number: the page shown last
inline constexpr char CreationDate[] = "CreationDate";   // date
inline constexpr char synced[] = "synced";               // boolean: PDF uploaded by the sync
} // namespace pad

namespace page {
inline constexpr char pagePadID[] = "pagePadID";         // text: PadID of the notebook
inline constexpr char pageNO[] = "pageNO";               // whole number, from 1
inline constexpr char text[] = "text";                   // text: the page HTML
inline constexpr char drawdata[] = "drawdata";           // image: the page ink
inline constexpr char thumbdrawdata[] = "thumbdrawdata"; // image: the 64x80 ink thumbnail
inline constexpr char pdfdata[] = "pdfdata";             // image: an imported PDF page, 768x960
inline constexpr char background[] = "background";       // text: paper image name
} // namespace page

namespace folder {
inline constexpr char folderID[] = "folderID";         // text: the key
inline constexpr char title[] = "title";               // text: "Title" when the user gave none
inline constexpr char creationDate[] = "creationDate"; // date
} // namespace folder

namespace bookmark {
inline constexpr char bookmarkPadID[] = "bookmarkPadID"; // text
inline constexpr char bookmarkTitle[] = "bookmarkTitle"; // text
inline constexpr char bookmarkPage[] = "bookmarkPage";   // whole number
} // namespace bookmark

namespace image {
inline constexpr char imageID[] = "imageID";         // text: the placed image's key
inline constexpr char imagePadID[] = "imagePadID";   // text
inline constexpr char imagePageNO[] = "imagePageNO"; // whole number
inline constexpr char image[] = "image";             // image: the picture at its placed size
inline constexpr char xPos[] = "xPos";               // decimal numbers: the frame in page points,
inline constexpr char yPos[] = "yPos";               // origin at the top left of the 768 x 960 page
inline constexpr char width[] = "width";
inline constexpr char height[] = "height";
} // namespace image

namespace recording {
inline constexpr char recordingPadID[] = "recordingPadID";         // text
inline constexpr char recordingPageNO[] = "recordingPageNO";       // whole number
inline constexpr char recording[] = "recording";                   // text: the recording's file name
inline constexpr char recordingTime[] = "recordingTime";           // whole number: seconds into it
inline constexpr char recordingSelection[] = "recordingSelection"; // whole number: caret, 0 for none
} // namespace recording

namespace task {
inline constexpr char taskPadID[] = "taskPadID";       // text
inline constexpr char taskName[] = "taskName";         // text
inline constexpr char taskNotes[] = "taskNotes";       // text
inline constexpr char taskDueDate[] = "taskDueDate";   // date
inline constexpr char taskPriority[] = "taskPriority"; // whole number, 1 to 3
inline constexpr char taskDone[] = "taskDone";         // whole number: 0 open, 1 done
} // namespace task

// The model of the notebook store (built once; the image attributes store PNG through
// ImageToDataTransformer and ImageToDataTransformerImage).
const kit::store::Model& model();

} // namespace shell::store
