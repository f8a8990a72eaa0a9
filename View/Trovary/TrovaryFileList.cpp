// The media browser's file list: its columns per folder, the scans that fill it, the marks
// of the current item, the remembered open folders and the names of project snapshots.

#include "View/Trovary/TrovaryView.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <span>

#include "Model/File/FileManager.h"
#include "Model/Instr/InstrLibrary.h"
#include "Model/Instr/Instrument.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SoundLane.h"
#include "Model/ViewModels/Settings.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWList.h"
#include "Pixwell/Nodes/PWListColumn.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Texturing/PWFont.h"
#include "Pixwell/Texturing/PWTextureManager.h"
#include "Sonnery/Input/SNAudioUnitExt.h"
#include "Sonnery/Input/SNAudioUnitExtNode.h"
#include "Sonnery/Input/SNInterAppAudio.h"
#include "Sonnery/Input/SNInterAppNode.h"
#include "Sonnery/Sonnery.h"
#include "View/Common/GuiConstants.h"
#include "View/Controllers/ViewMainThreadSteps.h"
#include "platform/Localize.h"

namespace tonaro {

namespace fs = std::filesystem;
using Cell = PWListRow::Cell;
using Row = std::shared_ptr<PWListRow>;

/** Rows made by a scan before they enter the list, and the folder rows by path. */
struct TrovaryView::RowBatch {
    // The scan's folder is fixed once here, so the columns, the rows and the check before the swap
    // refer to the same one even if the user switches folders meanwhile.
    int32_t folder = kAudioFolder;
    // addFolderRow sizes its cells by this number, so it has to be set before the first folder row
    // is made.
    size_t columnCount = 0;
    uint64_t scan = 0; // the scan's number: later scans count higher
    // In scan order: a folder's row is appended when it is created, before the rows that name it
    // as parent.
    std::vector<Row> rows;
    // Filled by addFolderRow for folders with a text id. parentIn looks up a file's parent
    // directory here, so a file finds its folder only if that folder was added earlier.
    std::map<std::string, Row> folders;
    // The row to select and disable after the swap. Only fillProjectRows sets it, for the open
    // project; it stays null for the other folders.
    Row marked;
};

namespace {

// Put in a sort key slot where a row has no number to sort by, so that the keys still line up with
// the columns.
constexpr int32_t kNoKey = PWListRow::kNoSortValue;
constexpr uint32_t kTitleEntry = 1069, kTitleDividerPointEntry = 1070, kFolderIndentEntry = 1084,
                   kFolderIconSizeEntry = 1085, kSnapshotNameShareEntry = 1073, kHeaderHeightEntry = 1055;
constexpr uint32_t kColumnColor = 0xAEB2B4, kColumnDisabledColor = 0x00334B;
constexpr uint16_t kRetroRigsCategory = 14;
// The blank before the bracket plus the 17 characters from "(" to ")" that isSnapshot checks.
constexpr int kSnapshotSuffixLength = 18;

// One column's title and its layout entries. Text columns have 0 as iconEntry, which is read for
// icon columns only; the Name column has 0 as widthEntry because layoutColumns gives it the width
// left over by the others.
struct TrovaryColumnSpec {
    const char* title;
    int32_t type;
    uint32_t widthEntry, contentEntry, iconEntry;
    int32_t alignment;
    bool trimming;
};
// By TrovaryView::ColumnKind.
constexpr TrovaryColumnSpec kColumnSpecs[] = {
    {"Category", PWListColumn::kIcon, 1071, 1078, 1078, PWListColumn::kLeft, false},
    {"Name", PWListColumn::kText, 0, 1082, 0, PWListColumn::kLeft, true},
    {"", PWListColumn::kIcon, 1072, 1079, 1079, PWListColumn::kLeft, false},
    {"", PWListColumn::kIcon, 1072, 1080, 1080, PWListColumn::kLeft, false},
    {"", PWListColumn::kIcon, 1074, 1081, 1081, PWListColumn::kLeft, false},
    {"Type", PWListColumn::kText, 1075, 1082, 0, PWListColumn::kLeft, false},
    {"Date modified", PWListColumn::kText, 1076, 1082, 0, PWListColumn::kLeft, false},
    {"Size", PWListColumn::kText, 1077, 1083, 0, PWListColumn::kRight, false},
};

using K = TrovaryView::ColumnKind;
// The order here is the contract for the whole list: the fill methods build their cells and sort
// keys by these positions, and a column added here needs a cell and a key in every row of that
// folder. Name is second in each list, which lets kNameColumn serve as a column index too.
const std::vector<K>& columnsOfFolder(int32_t folder) {
    static const std::vector<K> kAudio{K::kCategoryColumn, K::kNameColumn,  K::kEditColumn, K::kPreviewColumn,
                                       K::kTypeColumn,     K::kDateColumn, K::kSizeColumn};
    static const std::vector<K> kMidi{K::kCategoryColumn, K::kNameColumn, K::kEditColumn,
                                      K::kPreviewColumn,  K::kDateColumn, K::kSizeColumn};
    static const std::vector<K> kInstr{K::kCategoryColumn, K::kNameColumn, K::kEditColumn, K::kPreviewColumn,
                                       K::kSizeColumn};
    static const std::vector<K> kProjects{K::kCategoryColumn, K::kNameColumn, K::kSnapshotColumn, K::kEditColumn,
                                          K::kDateColumn};
    static const std::vector<K> kTrash{K::kCategoryColumn, K::kNameColumn, K::kTypeColumn, K::kDateColumn,
                                       K::kSizeColumn};
    switch (folder) {
    case TrovaryView::kMidiFolder:
        return kMidi;
    case TrovaryView::kInstrumentsFolder:
        return kInstr;
    case TrovaryView::kProjectsFolder:
        return kProjects;
    case TrovaryView::kTrashFolder:
        return kTrash;
    default:
        return kAudio; // Audio and Mixdown
    }
}

// These columns hold a button in each row and have no header of their own: layoutColumns hides
// their title and gives their header space to the column on their left.
bool isRowButtonColumn(K kind) {
    return kind == K::kEditColumn || kind == K::kPreviewColumn;
}

/** The entry's path relative to the scanned directory begins with ".". */
bool isHiddenBelow(const fs::path& entry, const fs::path& root) {
    const std::string relative = entry.lexically_relative(root).string();
    return !relative.empty() && relative[0] == '.';
}

/** Recursive walk without hidden entries; a directory that cannot be read lists nothing. */
template <typename Visit> void walkVisible(const fs::path& root, bool recursive, Visit visit) {
    // The error_code overloads keep a failing directory from throwing. The loop condition reads ec
    // right after increment has rewritten it, so an error while advancing ends the walk, and one
    // left by is_directory in the body does not.
    std::error_code ec;
    if (!recursive) {
        for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
            if (!isHiddenBelow(it->path(), root)) visit(*it);
        return;
    }
    // The walk reports a directory before its contents. The fill methods depend on this: the
    // folder's row is in batch.folders by the time its files look for their parent.
    for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
        if (isHiddenBelow(it->path(), root)) {
            // Has to happen before the next increment, which would otherwise descend into the
            // hidden directory.
            if (it->is_directory(ec)) it.disable_recursion_pending();
            continue;
        }
        visit(*it);
    }
}

// For display, without the dot: "loop.wav" gives "WAV", and a name without extension gives an
// empty text. The unsigned char parameter matters because toupper is undefined for negative char
// values.
std::string upperExtension(const fs::path& path) {
    std::string ext = path.extension().string();
    if (!ext.empty()) ext.erase(0, 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return ext;
}

// For comparisons, and unlike upperExtension it keeps the dot: "Loop.WAV" gives ".wav".
std::string lowerExtension(const fs::path& path) {
    std::string ext = path.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext;
}

// Whole seconds since the clock's epoch; files changed within the same second get equal keys.
int32_t dateKey(FileManager::Date date) {
    return int32_t(std::chrono::duration_cast<std::chrono::seconds>(date.time_since_epoch()).count());
}

// Megabytes back to bytes, so that small files still differ as integers: 1.5 MB gives 1572864,
// where a cast of the megabytes alone would give 1.
int32_t sizeKey(float sizeMb) {
    return int32_t(double(sizeMb) * 1048576.0);
}

// Only the shown name is replaced; callers keep the real path as the row's id. A folder without an
// entry shows its name on disk.
std::string displayedName(const std::map<std::string, std::string>& names, const std::string& folder) {
    const auto it = names.find(folder);
    return it != names.end() ? it->second : folder;
}

/** The folder of `path`, relative to `root`: "" for the top. */
std::string folderBelow(const fs::path& path, const fs::path& root) {
    // Gives the whole relative path and not just the last folder: a file in "Factory Drums/Kits"
    // yields "Factory Drums/Kits", so a comparison with "Factory Drums" matches only files
    // directly in that folder.
    return path.parent_path().lexically_relative(root).string() == "." ? std::string()
                                                                        : path.parent_path().lexically_relative(root).string();
}

// Compares lowercase copies, so upper and lower case mix and the nodes' own names stay untouched.
// Nodes whose names differ only in case keep the order in which they came.
template <typename Node> void sortByNameFolded(std::vector<std::shared_ptr<Node>>& nodes) {
    const auto folded = [](std::string s) {
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        return s;
    };
    std::stable_sort(nodes.begin(), nodes.end(),
                     [&](const auto& a, const auto& b) { return folded(a->name()) < folded(b->name()); });
}

/** "%.0f KB" below 0.1 MB (rounded up), else "%.1f MB". */
std::string instrumentSizeText(double mb) {
    // 0.0123 MB becomes 12.3 and is rounded up to "13 KB", so a tiny file does not show as 0 KB;
    // 0.26 gives "0.3 MB". Exactly 0.1 already takes the MB form.
    char text[32];
    if (mb < 0.1)
        std::snprintf(text, sizeof text, "%.0f KB", std::ceil(mb * 1000));
    else
        std::snprintf(text, sizeof text, "%.1f MB", mb);
    return text;
}

} // namespace

// Rebuilding

void TrovaryView::rebuildFileList() {
    // Shared, because the posted step needs the rows after this method has returned.
    auto batch = std::make_shared<RowBatch>();
    batch->folder = listedFolder();
    batch->columnCount = columnsOfFolder(batch->folder).size();
    // The number is drawn before the scan, so it ranks scans by their start. If scan 5 is swapped
    // in while scan 4 is still reading, scan 4 arrives later with older contents and swapInRows
    // drops it.
    batch->scan = scansStarted_.fetch_add(1) + 1;
    // The scan runs on the caller's thread while the list is still drawn; the swap is the main thread's.
    fillRows(batch->folder, *batch);
    // Nothing in the visible list has changed up to this point; the rows belong to the batch alone
    // until the swap.
    onMainThread(*this, [this, batch] { swapInRows(*batch); });
}

void TrovaryView::rebuildFileListInBackground() {
    // The task captures the shared clock and not this, and reaches the view through it. viewLock
    // is held for the whole scan, and a null view ends the task with nothing done.
    runInBackground([clock = touchClock_] {
        std::lock_guard guard(clock->viewLock);
        if (clock->view) clock->view->rebuildFileList();
    });
}

// The sampler's browser shows the trash in the place of the MIDI folder. Use this for what is
// listed and getCurrentFolder for what is chosen: the remembered sorting is kept by the chosen
// folder.
int32_t TrovaryView::listedFolder() const {
    const int32_t folder = getCurrentFolder();
    return isSamplerTrovary() && folder == kMidiFolder ? kTrashFolder : folder;
}

void TrovaryView::swapInRows(const RowBatch& batch) {
    // Rows of a folder left meanwhile, or older than those listed, give way to a later scan's.
    if (batch.scan < swappedScan_ || batch.folder != listedFolder()) return;
    swappedScan_ = batch.scan;
    // Held to the end of the method, so columns_ and the list change together for other users of
    // lock_. The scan takes the same lock per folder row in autoSetFolderOpen.
    std::lock_guard guard(lock_);
    const int32_t folder = batch.folder;
    columns_ = columnsOfFolder(folder);
    {
        // The pause comes before the wait: the other way round, a new frame could start between
        // the two and draw a list that is being emptied.
        RenderPause pause(pixwell_.renderThread());
        pixwell_.renderThread().waitUntilAfterRendering();
        // The selection stays on its file when the rebuilt list still holds it.
        const Row before = fileList_->getSelectedRow();
        // Read before deleteAllRows, since the new list holds new row objects and only the id
        // links the old selection to its new row.
        const PWListRow::Id selectedId = before ? before->rowId() : PWListRow::Id{};
        fileList_->deleteAllColumns();
        fileList_->deleteAllRows();
        // layoutColumns sets only the indexes of columns the folder has. Without this reset,
        // Projects would keep the preview index of the folder listed before.
        previewColumnIndex_ = editColumnIndex_ = snapShotColumnIndex_ = kNoColumn;
        layoutColumns(folder);
        for (const Row& row : batch.rows)
            fileList_->addRow(row);
        // The open project takes precedence over the former selection and is also disabled, which
        // marks it as the current item. A selection carried over by its text id is only selected.
        if (batch.marked) {
            clearMarksAndSelect(batch.marked);
        } else if (std::holds_alternative<std::string>(selectedId)) {
            // Null when the file has gone since the last scan; then nothing is selected.
            if (const Row again = fileList_->getRowWithId(std::get<std::string>(selectedId))) again->setSelected(true);
        }
        fileList_->setDefaultSortingColumn(kNameColumn);
        // A negative remembered column is raised to 0 before the conversion to unsigned, which
        // would otherwise turn it into a huge index.
        fileList_->sortAfterColumn(uint16_t(std::max(0, sortColumn_[size_t(getCurrentFolder())])),
                                   sortAscending_[size_t(getCurrentFolder())]);
        // The order matters from here: scrolling goes to a row's index, so the sort comes first,
        // and it reads the scroll limits, so they are set for the new rows beforehand.
        fileList_->autoSetScrollMinMaxPos();
        scrollToCurrentFile();
        // The new rows carry no mark for the selected track's instrument, so it is looked up
        // again; plug-in rows have number ids, which the text id check above does not carry over.
        if (folder == kInstrumentsFolder) flagCurrentInstr();
        updateColumnSortingIcon();
        updateScrollbars();
        pixwell_.renderThread().setRequireRendering(true);
    }
    updateBtns();
}

// Runs on the scanning thread and writes to the batch. The default here is the trash, while
// columnsOfFolder defaults to the audio columns, so a new folder value needs a case in both.
void TrovaryView::fillRows(int32_t folder, RowBatch& batch) {
    switch (folder) {
    case kAudioFolder:
        return fillAudioRows(batch);
    case kMidiFolder:
        return fillMidiRows(batch);
    case kInstrumentsFolder:
        return fillInstrumentRows(batch);
    case kProjectsFolder:
        return fillProjectRows(batch);
    case kMixdownFolder:
        return fillMixdownRows(batch);
    default:
        return fillTrashRows(batch);
    }
}

void TrovaryView::layoutColumns(int32_t folder) {
    const GuiConstants& c = gc();
    const std::vector<ColumnKind>& kinds = columnsOfFolder(folder);
    const double listWidth = fileList_->size().width;
    // Sums the space the Name column has to give up. The snapshot column counts with its own share
    // entry here but is laid out with its width entry below, so the widths in Projects need not
    // add up to the list's width.
    double others = 0;
    for (ColumnKind kind : kinds)
        if (kind != kNameColumn)
            others += c.getSize(kind == kSnapshotColumn ? kSnapshotNameShareEntry : kColumnSpecs[kind].widthEntry).width;
    // Used twice, for the list's columns and for the header above them, which keeps the two
    // aligned.
    std::vector<double> widths;
    for (ColumnKind kind : kinds)
        widths.push_back(kind == kNameColumn ? listWidth - others : c.getSize(kColumnSpecs[kind].widthEntry).width);
    PWTextureManager& textures = pixwell_.textureManager();
    for (size_t i = 0; i < kinds.size(); ++i) {
        const TrovaryColumnSpec& spec = kColumnSpecs[kinds[i]];
        auto column = std::make_shared<PWListColumn>(&textures);
        column->setType(spec.type);
        column->setWidth(float(widths[i]));
        column->setContentX(float(c.getPoint(spec.contentEntry).x));
        column->setColor(PWColor::colorWithHex(kColumnColor));
        column->setColorDisabled(PWColor::colorWithHex(kColumnDisabledColor));
        if (spec.type == PWListColumn::kIcon) {
            column->setIconSize(c.getSize(spec.iconEntry));
        } else {
            column->setFont(c.fontMedium());
            column->setAlignment(spec.alignment);
            column->setTrimming(spec.trimming);
        }
        // Folder icons are drawn in the first column, so only that one gets their size.
        if (i == 0) {
            column->setFolderIconSize(c.getSize(kFolderIconSizeEntry));
            column->setFolderContentShiftX(0);
        }
        fileList_->addColumn(column);
        // Remembers where the button and snapshot cells sit in this folder: in Audio edit is 2 and
        // preview 3, in Projects snapshot is 2 and edit 3.
        if (kinds[i] == kPreviewColumn) previewColumnIndex_ = int8_t(i);
        if (kinds[i] == kEditColumn) editColumnIndex_ = int8_t(i);
        if (kinds[i] == kSnapshotColumn) snapShotColumnIndex_ = int8_t(i);
    }
    // The kind is used as an index here, which holds because Name is the second column of every
    // folder.
    fileList_->setFolderNameColumnIndex(kNameColumn);
    fileList_->setFoldersEnabled(true, float(c.getSize(kFolderIndentEntry).width));
    fileList_->setFolderIconColumn(0, texture("trovary_icon_folder_0"), texture("trovary_icon_folder_1"));
    // Header: titles, dividers and tap areas.
    const double X = fileList_->position().x;
    const double h = c.getSize(kHeaderHeightEntry).height;
    const platform::CGPoint titleAt = c.getPoint(kTitleEntry);
    const platform::CGPoint dividerAt = c.getPoint(kTitleDividerPointEntry);
    // Without a loaded font the titles get height 0 instead of a null access.
    const double fontSize = c.fontMedium() ? c.fontMedium()->size() : 0;
    // The left edge of the current column relative to the list; each pass adds its width at the
    // end.
    double before = 0;
    for (size_t i = 0; i < kMaxColumns; ++i) {
        PWLabel* title = fileListTitles_[i];
        PWNode* divider = fileListTitleDividers_[i];
        // The header nodes exist for the maximum number of columns and are reused. Spare ones are
        // hidden and their tap area emptied, or a tap there would still count for a column of the
        // previous folder.
        if (i >= kinds.size()) {
            title->setVisible(false);
            divider->setVisible(false);
            fileListTitleTouchRects_[i] = {};
            continue;
        }
        const ColumnKind kind = kinds[i];
        // Columns without a title get an empty text directly, so no empty key goes through the
        // localization.
        title->setText(kColumnSpecs[kind].title[0] ? platform::L(kColumnSpecs[kind].title) : std::string());
        title->setPosition({titleAt.x + X + before, titleAt.y});
        title->setSize({widths[i] - titleAt.x, fontSize});
        title->setVisible(!isRowButtonColumn(kind));
        // A divider stands at the right edge of its column, and only if a column with a header
        // comes next. In Audio there is one after Category, none after Name and Edit, one after
        // Preview, Type and Date, and none after Size.
        const bool follows = i + 1 < kinds.size() && !isRowButtonColumn(kinds[i + 1]);
        divider->setPosition({dividerAt.x + X + before + widths[i], dividerAt.y});
        divider->setVisible(follows);
        // A button column keeps width 0, and the column before it takes over its space. In Audio
        // the tap area of Name covers Name, Edit and Preview; in Projects the one of the snapshot
        // column covers Edit.
        double tapWidth = 0;
        if (!isRowButtonColumn(kind)) {
            tapWidth = widths[i];
            for (size_t j = i + 1; j < kinds.size() && isRowButtonColumn(kinds[j]); ++j)
                tapWidth += widths[j];
        }
        fileListTitleTouchRects_[i] = {{X + before, 0}, {tapWidth, h}};
        before += widths[i];
    }
}

// Creates a folder's row, restores whether it is open, and appends it to the batch. Call it before
// adding the folder's children, which need the returned row or the entry in batch.folders as their
// parent.
std::shared_ptr<PWListRow> TrovaryView::addFolderRow(RowBatch& batch, PWListRow::Id id, const std::string& name,
                                                     std::vector<int32_t> sortData, const Row& parent) {
    auto row = std::make_shared<PWListRow>();
    row->setRowId(id);
    // [none, name, none, none, empty texts for the rest]
    std::vector<Cell> data(batch.columnCount, Cell{std::string()});
    for (size_t i = 0; i < data.size() && i < 4; ++i)
        data[i] = i == 1 ? Cell{name} : Cell{};
    row->setData(std::move(data));
    row->setSortData(std::move(sortData));
    row->setFolder(true);
    if (parent) {
        row->setParentFolder(parent);
        row->setFolderLevel(uint8_t(parent->folderLevel() + 1));
    }
    // Needs the id set above, since the remembered state is found by a key made from it.
    autoSetFolderOpen(*row);
    if (const auto* path = std::get_if<std::string>(&id)) batch.folders[*path] = row;
    batch.rows.push_back(row);
    return row;
}

namespace {

/** A file row: its id, cells and sort keys, below `parent` when there is one. */
Row makeFileRow(const std::string& id, std::vector<Cell> data, std::vector<int32_t> sortData, const Row& parent) {
    // The cells and sort keys must follow the folder's column order. Ids need not be unique: an
    // arp preset gets two rows with the same path under different parents.
    auto row = std::make_shared<PWListRow>();
    row->setRowId(id);
    row->setData(std::move(data));
    row->setSortData(std::move(sortData));
    if (parent) {
        row->setParentFolder(parent);
        row->setFolderLevel(uint8_t(parent->folderLevel() + 1));
    }
    return row;
}

// Looks at the direct parent directory only. The result is null for files at the top of a root
// that has no row of its own, as in Audio, and those rows then stand outside any folder.
Row parentIn(const std::map<std::string, Row>& folders, const fs::path& path) {
    const auto it = folders.find(path.parent_path().string());
    return it != folders.end() ? it->second : nullptr;
}

} // namespace

void TrovaryView::fillAudioRows(RowBatch& batch) {
    FileManager& files = FileManager::sharedInstance();
    const fs::path root = files.audioDir();
    walkVisible(root, true, [&](const fs::directory_entry& entry) {
        const fs::path& path = entry.path();
        std::error_code ec;
        if (entry.is_directory(ec)) {
            if (path.filename() == "Backup") return;
            // Directories at any depth become top-level folder rows, as no parent is passed; a
            // file goes under the row of the directory that holds it.
            addFolderRow(batch, path.string(), displayedName(displayedAudioFolderNames_, path.filename().string()), {},
                         nullptr);
            return;
        }
        if (!files.isAudioFile(path)) return;
        // Decides three things for files directly in this folder: the drum icon, no edit button,
        // and a preview even for FLAC.
        const bool drums = folderBelow(path, root) == "Factory Drums";
        const std::string ext = lowerExtension(path);
        // OGG files get no preview button, FLAC files only among the factory drums, and other
        // audio files do.
        const bool preview = ext != ".ogg" && (ext != ".flac" || drums);
        float mb = 0;
        FileManager::Date date;
        files.getFile(path, &mb, &date);
        // Seven cells and seven keys in the order of the audio columns. Only date and size have
        // numeric keys.
        batch.rows.push_back(makeFileRow(
            path.string(),
            {texture(drums ? "instr_icon_drums" : "trovary_fileicon_audio"), path.stem().string(),
             drums ? Cell{} : Cell{editIcon_}, preview ? Cell{previewIconIdle_} : Cell{}, upperExtension(path),
             files.getStringFromModificationDate(date), files.getStringFromSizeMb(mb)},
            {kNoKey, kNoKey, kNoKey, kNoKey, kNoKey, dateKey(date), sizeKey(mb)}, parentIn(batch.folders, path)));
    });
}

void TrovaryView::fillMidiRows(RowBatch& batch) {
    FileManager& files = FileManager::sharedInstance();
    const fs::path root = files.midiDir();
    walkVisible(root, true, [&](const fs::directory_entry& entry) {
        const fs::path& path = entry.path();
        std::error_code ec;
        if (entry.is_directory(ec)) {
            addFolderRow(batch, path.string(), displayedName(displayedMidiFolderNames_, path.filename().string()), {},
                         nullptr);
            return;
        }
        if (!files.isMidiFile(path)) return;
        const std::string folder = folderBelow(path, root);
        // Edit and preview exclude each other here: files in these three folders can be previewed
        // but not edited, and other MIDI files the reverse.
        const bool drums = folder == "Factory Drums" || folder == "Tolvane Drums" || folder == "RetroRigs";
        float mb = 0;
        FileManager::Date date;
        files.getFile(path, &mb, &date);
        // Six cells, because the MIDI folder has no Type column; the date key therefore sits at
        // index 4 and not at 5 as in Audio.
        batch.rows.push_back(makeFileRow(
            path.string(),
            {texture(drums ? "instr_icon_drums" : "trovary_fileicon_midi"), path.stem().string(),
             drums ? Cell{} : Cell{editIcon_}, drums ? Cell{previewIconIdle_} : Cell{},
             files.getStringFromModificationDate(date), files.getStringFromSizeMb(mb)},
            {kNoKey, kNoKey, kNoKey, kNoKey, dateKey(date), sizeKey(mb)}, parentIn(batch.folders, path)));
    });
}

// Lists the groups in a fixed order by a running position n. With both plug-in groups present: No
// Instrument 0, Audio Units 1, Inter-App 2, RetroRigs 3, Sonimo 4, Synthelle 5, DeruRidarev 6.
// Without them RetroRigs moves up to 1, and the rest follow without a gap.
void TrovaryView::fillInstrumentRows(RowBatch& batch) {
    int32_t n = 0;
    // This row is given no id; flagCurrentInstr searches with an empty id when the track has no
    // instrument.
    auto none = std::make_shared<PWListRow>();
    none->setData({texture("instr_icon_none"), platform::L("No Instrument"), Cell{}, Cell{}, std::string()});
    // The position is repeated in the Category, Name and Size keys, so sorting by any of these
    // uses the same numbers for the groups.
    none->setSortData({n, n, kNoKey, kNoKey, n});
    batch.rows.push_back(none);
    fillPluginRows(batch, n);
    fillLibraryInstrumentRows(batch, n);
    // Accounts for the two positions taken by RetroRigs and Sonimo, since
    // fillLibraryInstrumentRows gets n by value.
    n += 2;
    const int32_t synthPosition = fillSynthPresetRows(batch, n);
    fillSamplerRows(batch, synthPosition + 1);
}

// Takes n by reference and raises it once for each group it adds. A missing or unavailable host,
// or one without nodes, uses up no position.
void TrovaryView::fillPluginRows(RowBatch& batch, int32_t& n) {
    Sonnery& sonnery = Sonnery::sharedInstance();
    if (SNAudioUnitExt* host = sonnery.audioUnitExt(); host && host->availability()) {
        auto units = host->getBlueprintNodesOfType(0, true, false);
        if (!units.empty()) {
            sortByNameFolded(units);
            ++n;
            const Row folder = addFolderRow(batch, std::string("AU"), platform::L("Audio Units"), {n, n, kNoKey, kNoKey, n},
                                            nullptr);
            for (size_t i = 0; i < units.size(); ++i) {
                auto row = std::make_shared<PWListRow>();
                // A number id, unlike the paths of other instruments; flagCurrentInstr builds the
                // same id from the track's node to find this row.
                row->setRowId(int64_t(units[i]->blueprintId()));
                const auto icon = pixwell_.textureManager().getTextureNamed(units[i]->getTextureFileName());
                row->setData({icon ? Cell{icon} : Cell{}, Cell{units[i]->name()}, Cell{}, Cell{}, Cell{std::string()}});
                row->setIgnoreIconColor(true);
                // The nodes are already sorted by name, so their index serves as the Category key,
                // counted from 1.
                row->setSortData({int32_t(i + 1), kNoKey, kNoKey, kNoKey, kNoKey});
                row->setParentFolder(folder);
                row->setFolderLevel(1);
                batch.rows.push_back(row);
            }
        }
    }
    if (SNInterAppAudio* host = sonnery.interAppAudio()) {
        auto nodes = host->getNodesOfType(1);
        if (!nodes.empty()) {
            sortByNameFolded(nodes);
            ++n;
            const Row folder = addFolderRow(batch, std::string("IAA"), platform::L("Inter-App"), {n, n, kNoKey, kNoKey, n},
                                            nullptr);
            for (size_t i = 0; i < nodes.size(); ++i) {
                auto row = std::make_shared<PWListRow>();
                row->setRowId(int64_t(nodes[i]->nodeId()));
                row->setData({Cell{}, nodes[i]->name(), Cell{}, Cell{}, std::string()});
                row->setIgnoreIconColor(true);
                row->setSortData({int32_t(i + 1), kNoKey, kNoKey, kNoKey, kNoKey});
                row->setParentFolder(folder);
                row->setFolderLevel(1);
                batch.rows.push_back(row);
            }
        }
    }
}

void TrovaryView::fillLibraryInstrumentRows(RowBatch& batch, int32_t n) {
    InstrLibrary& library = InstrLibrary::sharedInstance();
    FileManager& files = FileManager::sharedInstance();
    const Row retroRigs = addFolderRow(batch, std::string("RetroRigs"), "RetroRigs", {n + 1, n + 1, kNoKey, kNoKey, n + 1},
                                       nullptr);
    const Row sonimo = addFolderRow(batch, files.instrDir().string(), "Sonimo", {n + 2, n + 2, kNoKey, kNoKey, n + 2},
                                    nullptr);
    const std::vector<std::string>& iconOrder = library.iconSortOrderInstr();
    for (const auto& instr : library.instruments()) {
        // Sampler instruments are left to fillSamplerRows, which lists them in a group of their
        // own.
        if (!instr || instr->isSamplerInstr()) continue;
        const std::optional<std::string> path = library.getPathOfInstr(instr.get());
        // The path becomes the row's id, so an instrument without one could not be found again and
        // is left out.
        if (!path) continue;
        const std::string iconName = library.getIconNameOfInstr(instr.get());
        // Sorting by Category follows the library's icon order: the third icon in that list gives
        // key 2. An icon that is not in it gives -1, below the first one. The stem is compared, so
        // the extension plays no part.
        const auto it = std::find(iconOrder.begin(), iconOrder.end(), fs::path(iconName).stem().string());
        const int32_t iconKey = it == iconOrder.end() ? -1 : int32_t(it - iconOrder.begin());
        std::string name = instr->name().value_or("");
        if (library.isInstrumentNew(instr->instrId())) name += platform::L(" (NEW)");
        // The key keeps the exact bytes, while the shown text is rounded.
        const int64_t bytes = instr->getSize();
        auto row = makeFileRow(*path,
                               {texture(iconName), name, Cell{}, Cell{previewIconIdle_},
                                instrumentSizeText(double(bytes) / 1048576.0)},
                               {iconKey, kNoKey, kNoKey, kNoKey, int32_t(bytes)},
                               instr->category() == kRetroRigsCategory ? retroRigs : sonimo);
        batch.rows.push_back(row);
    }
}

// Returns Synthelle's position, from which the caller derives the next group's. Arp Presets also
// uses position + 1, but lies inside Synthelle.
int32_t TrovaryView::fillSynthPresetRows(RowBatch& batch, int32_t& n) {
    FileManager& files = FileManager::sharedInstance();
    InstrLibrary& library = InstrLibrary::sharedInstance();
    const fs::path root = files.synthelleDir();
    const int32_t position = ++n;
    // The root directory itself is the id, so parentIn finds this row for presets that lie
    // directly in it.
    const Row synth = addFolderRow(batch, root.string(), platform::L("Synthelle"), {position, position, kNoKey, kNoKey, position},
                                   nullptr);
    // Its id is a constant and no directory, so no file finds it through parentIn; the arp copies
    // name it as parent explicitly.
    const Row arps = addFolderRow(batch, std::string(kArpPresetsFolderId), "Arp Presets",
                                  {position + 1, position + 1, kNoKey, kNoKey, position + 1}, synth);
    bool initSeen = false;
    walkVisible(root, true, [&](const fs::directory_entry& entry) {
        const fs::path& path = entry.path();
        std::error_code ec;
        if (entry.is_directory(ec)) {
            // Subfolders at any depth are placed directly under Synthelle.
            addFolderRow(batch, path.string(), displayedName(displayedSynthelleFolderNames_, path.filename().string()),
                         {kNoKey, kNoKey, kNoKey, kNoKey, kNoKey}, synth);
            return;
        }
        if (lowerExtension(path) != ".kmxpreset") return;
        const bool factory = folderBelow(path, root) == "Factory";
        std::string name = path.stem().string();
        // Asked with the plain name, before the mark for new presets is appended to it.
        const bool isNew = factory && library.isSynthellePresetNew(name);
        if (isNew) name += platform::L(" (NEW)");
        bool preview = factory;
        int32_t key = 0;
        // The first preset of this name gets key 1 and no preview button; the others, including a
        // second one of the same name, have key 0.
        if (!initSeen && path.stem() == "Init Preset") {
            initSeen = true;
            preview = false;
            key = 1;
        }
        float mb = 0;
        files.getFile(path, &mb, nullptr);
        const std::vector<Cell> data{texture("instr_icon_keys"), name, factory ? Cell{} : Cell{editIcon_},
                                     preview ? Cell{previewIconIdle_} : Cell{}, files.getStringFromSizeMb(mb)};
        const std::vector<int32_t> sortData{key, kNoKey, kNoKey, kNoKey, sizeKey(mb)};
        Row parent = parentIn(batch.folders, path);
        batch.rows.push_back(makeFileRow(path.string(), data, sortData, parent ? parent : synth));
        // Lists a preset whose shown name ends in " Arp" a second time under Arp Presets with the
        // same id. A lookup that needs this copy has to name the parent, as flagCurrentInstr does.
        const std::string arp = " Arp";
        if (name.size() >= arp.size() && name.compare(name.size() - arp.size(), arp.size(), arp) == 0)
            batch.rows.push_back(makeFileRow(path.string(), data, sortData, arps));
    });
    return position;
}

// Combines two sources: the library's instruments that are not editable, with a preview button,
// and the files in the user's directory, with an edit button.
void TrovaryView::fillSamplerRows(RowBatch& batch, int32_t sortPosition) {
    FileManager& files = FileManager::sharedInstance();
    InstrLibrary& library = InstrLibrary::sharedInstance();
    const fs::path root = files.deruRidarevDir();
    const Row sampler = addFolderRow(batch, root.string(), platform::L("DeruRidarev"),
                                     {sortPosition, sortPosition, kNoKey, kNoKey, sortPosition}, nullptr);
    // Carries a fixed id in place of a path. Its key 0 puts it ahead of the two folders with keys
    // 1 and 2.
    auto add = makeFileRow(kNewSamplerInstrumentId,
                           {texture("instr_icon_sampler"), platform::L("New Instrument"), Cell{}, Cell{}, std::string()},
                           {0, kNoKey, kNoKey, kNoKey, kNoKey}, sampler);
    batch.rows.push_back(add);
    const Row factory = addFolderRow(batch, (root / "Factory").string(), platform::L("Factory Presets"),
                                     {1, kNoKey, kNoKey, kNoKey, kNoKey}, sampler);
    const Row user = addFolderRow(batch, files.deruRidarevUserDir().string(), platform::L("My Presets"),
                                  {2, kNoKey, kNoKey, kNoKey, kNoKey}, sampler);
    for (const auto& instr : library.instruments()) {
        // Editable sampler instruments are skipped here, as the files in the user's directory are
        // listed by the walk below.
        if (!instr || !instr->isSamplerInstr() || instr->isEditable()) continue;
        const std::optional<std::string> path = library.getPathOfInstr(instr.get());
        if (!path) continue;
        const int64_t bytes = instr->getSize();
        batch.rows.push_back(makeFileRow(*path,
                                         {texture(library.getIconNameOfInstr(instr.get())), instr->name().value_or(""),
                                          Cell{}, Cell{previewIconIdle_}, instrumentSizeText(double(bytes) / 1048576.0)},
                                         {0, kNoKey, kNoKey, kNoKey, int32_t(bytes)}, factory));
    }
    walkVisible(files.deruRidarevUserDir(), false, [&](const fs::directory_entry& entry) {
        std::error_code ec;
        if (!entry.is_regular_file(ec) || FileManager::getTypeOfPath(entry.path()) != FileManager::kInstrFile) return;
        float mb = 0;
        files.getFile(entry.path(), &mb, nullptr);
        batch.rows.push_back(makeFileRow(entry.path().string(),
                                         {texture("instr_icon_keys"), entry.path().stem().string(), Cell{editIcon_},
                                          Cell{}, files.getStringFromSizeMb(mb)},
                                         {0, kNoKey, kNoKey, kNoKey, sizeKey(mb)}, user));
    });
}

void TrovaryView::fillProjectRows(RowBatch& batch) {
    FileManager& files = FileManager::sharedInstance();
    // Read once before the walk, so one scan compares every folder with the same open project.
    const std::string open = Project::sharedInstance().projectFileName();
    walkVisible(files.projectDir(), false, [&](const fs::directory_entry& entry) {
        std::error_code ec;
        // A project is a directory, and the walk is not recursive, so the files inside it do not
        // appear as rows.
        if (!entry.is_directory(ec)) return;
        const fs::path& folder = entry.path();
        const std::string ext = lowerExtension(folder);
        if (ext != ".tqt" && ext != ".tqp") return;
        const bool isTemplate = ext == ".tqt";
        const std::string name = folder.stem().string();
        // A template is not marked as open, even if its name matches.
        const bool isOpen = !isTemplate && FileManager::isPath(folder.filename(), open);
        const bool snapshot = !isTemplate && isSnapshot(name);
        // The file inside carries the folder's name: "Song.tqp/Song.tqp". Its path is the row's
        // id, and flagCurrentProject looks for the project by its file path.
        const fs::path file = folder / folder.filename();
        const FileManager::Date date = files.getModificationDate(file);
        // Templates have key 1 and projects 2 in the Category column. Neither templates nor
        // snapshots get an edit button.
        auto row = makeFileRow(file.string(),
                               {texture(isTemplate ? "trovary_fileicon_template" : "trovary_fileicon_project"), name,
                                isOpen ? Cell{snapShotIcon_} : Cell{}, isTemplate || snapshot ? Cell{} : Cell{editIcon_},
                                files.getStringFromModificationDate(date)},
                               {isTemplate ? 1 : 2, kNoKey, kNoKey, kNoKey, dateKey(date)}, nullptr);
        // Only noted here; swapInRows sets the marks once the row is in the list.
        if (isOpen) batch.marked = row;
        batch.rows.push_back(row);
    });
}

// The Category keys group the rows: Create Mixdown 0, folders 1, audio 2, MIDI 3. The first row
// has 0 in every column and gets no id.
void TrovaryView::fillMixdownRows(RowBatch& batch) {
    FileManager& files = FileManager::sharedInstance();
    auto create = std::make_shared<PWListRow>();
    create->setData({texture("trovary_fileicon_mixdown"), platform::L("Create Mixdown"), Cell{}, Cell{}, std::string(),
                     std::string(), std::string()});
    create->setSortData({0, 0, 0, 0, 0, 0, 0});
    batch.rows.push_back(create);
    walkVisible(files.mixdownDir(), true, [&](const fs::directory_entry& entry) {
        const fs::path& path = entry.path();
        std::error_code ec;
        if (entry.is_directory(ec)) {
            addFolderRow(batch, path.string(), path.filename().string(), {1, kNoKey, kNoKey, kNoKey, kNoKey, kNoKey, kNoKey},
                         nullptr);
            return;
        }
        const bool midi = files.isMidiFile(path);
        if (!midi && !files.isAudioFile(path)) return;
        const std::string ext = lowerExtension(path);
        // The rule differs from the audio folder: OGG has a preview button here, while MIDI and
        // FLAC have none.
        const bool preview = ext != ".mid" && ext != ".midi" && ext != ".flac";
        float mb = 0;
        FileManager::Date date;
        files.getFile(path, &mb, &date);
        batch.rows.push_back(makeFileRow(
            path.string(),
            {texture(midi ? "trovary_fileicon_midi" : "trovary_fileicon_audio"), path.stem().string(), Cell{editIcon_},
             preview ? Cell{previewIconIdle_} : Cell{}, upperExtension(path), files.getStringFromModificationDate(date),
             files.getStringFromSizeMb(mb)},
            {midi ? 3 : 2, kNoKey, kNoKey, kNoKey, kNoKey, dateKey(date), sizeKey(mb)}, parentIn(batch.folders, path)));
    });
}

void TrovaryView::fillTrashRows(RowBatch& batch) {
    FileManager& files = FileManager::sharedInstance();
    // Not recursive, so a deleted project shows as one row and not as the files in it.
    walkVisible(files.trashDir(), false, [&](const fs::directory_entry& entry) {
        const fs::path& path = entry.path();
        // Doubles as the test for a known type: an entry that ends up without an icon is not
        // listed.
        const char* icon = nullptr;
        // The default text; synth presets replace it with a shorter localized one.
        std::string type = upperExtension(path);
        switch (FileManager::getTypeOfPath(path)) {
        case FileManager::kSynthPreset:
            icon = "instr_icon_synth";
            type = platform::L("KMX");
            break;
        case FileManager::kTemplateFolder:
            icon = "trovary_fileicon_template";
            break;
        case FileManager::kProjectFolder:
            icon = "trovary_fileicon_project";
            break;
        case FileManager::kInstrFile:
            icon = "instr_icon_synth";
            break;
        default:
            if (files.isAudioFile(path))
                icon = "trovary_fileicon_audio";
            else if (files.isMidiFile(path))
                icon = "trovary_fileicon_midi";
        }
        if (!icon) return;
        float mb = 0;
        FileManager::Date date;
        files.getFile(path, &mb, &date);
        batch.rows.push_back(makeFileRow(path.string(),
                                         {texture(icon), path.stem().string(), type,
                                          files.getStringFromModificationDate(date), files.getStringFromSizeMb(mb)},
                                         {kNoKey, kNoKey, kNoKey, dateKey(date), sizeKey(mb)}, nullptr));
    });
}

// Scans on the calling thread and only if the folder is on display; otherwise nothing is done
// here.
void TrovaryView::instrFolderChanged() {
    if (getCurrentFolder() == kInstrumentsFolder) rebuildFileList();
}

void TrovaryView::projectFolderChanged() {
    if (getCurrentFolder() == kProjectsFolder) rebuildFileList();
}

void TrovaryView::trashFolderChanged() {
    if (getCurrentFolder() == kTrashFolder) rebuildFileList();
}

// Open folders

std::string TrovaryView::openFolderKey(const PWListRow& row) const {
    const PWListRow::Id id = row.rowId();
    std::string key;
    if (const auto* text = std::get_if<std::string>(&id))
        key = *text;
    else if (const auto* number = std::get_if<int64_t>(&id))
        key = std::to_string(*number);
    const std::string documents = FileManager::sharedInstance().documentsDir().string();
    // The check for an empty path is vital: an empty text is found at once and erasing it removes
    // nothing, so the loop would not end.
    for (size_t at; !documents.empty() && (at = key.find(documents)) != std::string::npos;)
        key.erase(at, documents.size());
    return "folderID" + key;
}

// Called while a scan makes its folder rows, so the map is read and changed under lock_. A folder
// seen for the first time is closed, and that state is saved at once.
void TrovaryView::autoSetFolderOpen(PWListRow& row) {
    std::lock_guard guard(lock_);
    const std::string key = openFolderKey(row);
    const auto it = folderDisplayedOpen_.find(key);
    if (it != folderDisplayedOpen_.end()) {
        // Any stored text other than "YES" counts as closed.
        row.setFolderOpened(it->second.asString() == "YES");
        return;
    }
    row.setFolderOpened(false);
    folderDisplayedOpen_[key] = "NO";
    Settings::sharedInstance().setOpenedTrovaryFolders(folderDisplayedOpen_);
}

void TrovaryView::toggleFolderRow(PWListRow& row) {
    {
        // The lock covers the row's flag, the map and the saved copy; the scroll update follows
        // after its release.
        std::lock_guard guard(lock_);
        row.setFolderOpened(!row.folderOpened());
        folderDisplayedOpen_[openFolderKey(row)] = row.folderOpened() ? "YES" : "NO";
        Settings::sharedInstance().setOpenedTrovaryFolders(folderDisplayedOpen_);
    }
    fileList_->autoSetScrollMinMaxPos();
    updateScrollbars();
    pixwell_.renderThread().setRequireRendering(true);
}

// Marks

void TrovaryView::clearMarksAndSelect(const Row& row) {
    // The selected row and the disabled one are separate marks, and both are cleared before the
    // new row gets them. A null row therefore just clears the marks.
    fileList_->setAllRowsDisabled(false);
    if (const auto selected = fileList_->getSelectedRow()) selected->setSelected(false);
    if (!row) return;
    row->setSelected(true);
    row->setDisabled(true);
}

void TrovaryView::flagCurrentProject() {
    touchClock_->tapHoldTimerId.fetch_add(1);
    // When this returns true, the main thread runs the same method again, so the list is touched
    // there only. The other methods with this line work the same way.
    if (handedToMain(*this, [this] { flagCurrentProject(); })) return;
    if (getCurrentFolder() != kProjectsFolder) return;
    const std::string path =
        FileManager::sharedInstance().getProjectFilePath(Project::sharedInstance().projectFileName()).string();
    const Row row = fileList_->getRowWithId(path);
    // A disabled row already carries the mark; leaving here avoids a second tap on the same
    // project.
    if (!row || row->disabled()) return;
    fileList_->setAllRowsDisabled(false);
    row->setDisabled(true);
    fileListRowTapped(row);
    scrollToCurrentFile();
}

// Opens the folders around a row without changing the remembered states, so a later scan restores
// what the user chose.
void TrovaryView::openFolderOf(const PWListRow& row) {
    for (const PWListRow* folder = row.parentFolder().get(); folder; folder = folder->parentFolder().get()) {
        // Goes on past an open folder, because one further out may still be closed and hide the
        // row.
        if (folder->folderOpened()) continue;
        const_cast<PWListRow*>(folder)->setFolderOpened(true);
        fileList_->autoSetScrollMinMaxPos();
        updateScrollbars();
    }
}

void TrovaryView::flagCurrentInstr() {
    if (handedToMain(*this, [this] { flagCurrentInstr(); })) return;
    if (getCurrentFolder() != kInstrumentsFolder || isSamplerTrovary()) return;
    const auto selected = Project::sharedInstance().song().selectedTrack();
    // Tracks of another kind have no instrument to mark and leave the list as it is.
    auto track = std::dynamic_pointer_cast<MidiTrack>(selected);
    if (!track) return;
    const std::shared_ptr<Instrument> instr = track->instr();
    // The id's type follows the instrument: a number for plug-in nodes, a path for library
    // instruments, empty for none. It must match what the fill methods gave the rows.
    PWListRow::Id id;
    if (!instr) {
        id = std::monostate{};
    } else if (instr->type() == Instrument::kInterApp && instr->interAppNode()) {
        id = int64_t(instr->interAppNode()->nodeId());
    } else if (instr->type() == Instrument::kAudioUnit && instr->auNode()) {
        id = int64_t(instr->auNode()->blueprintId());
    } else if (const auto path = InstrLibrary::sharedInstance().getPathOfInstr(instr.get())) {
        id = *path;
    }
    Row row = fileList_->getRowWithId(id);
    const std::string arp = " Arp.kmxpreset";
    // An arp preset has two rows. If the folder of the found one is closed while Arp Presets is
    // open, the copy there is marked, which spares opening another folder.
    if (row && row->parentFolder() && !row->parentFolder()->folderOpened() && instr &&
        instr->type() == Instrument::kSynth) {
        const auto* text = std::get_if<std::string>(&id);
        const Row arps = fileList_->getRowWithId(std::string(kArpPresetsFolderId));
        if (text && text->size() >= arp.size() && text->compare(text->size() - arp.size(), arp.size(), arp) == 0 &&
            arps && arps->folderOpened())
            if (const Row copy = fileList_->getRowWithId(id, arps.get())) row = copy;
    }
    // Opening comes before the scroll, which looks for the row among the visible ones.
    if (row) openFolderOf(*row);
    clearMarksAndSelect(row);
    if (row) scrollToCurrentFile();
    pixwell_.renderThread().setRequireRendering(true);
}

void TrovaryView::selectFile(const std::string& path) {
    if (handedToMain(*this, [this, path] { selectFile(path); })) return;
    if (selectListedFile(path) || path.empty()) return;
    // A file just written (a mixdown, a paste) may be asked for before the rebuild that its
    // "folderChanged" started has listed it; the poster (a long job's thread) is not held up.
    // The selection follows the rebuild's swap on the main thread.
    runInBackground([clock = touchClock_, path] {
        std::lock_guard guard(clock->viewLock);
        TrovaryView* view = clock->view;
        if (!view) return;
        view->rebuildFileList();
        // Posted after the rebuild has posted its swap. If the file is still not listed, for
        // example because another folder is on display, the result is ignored and no further scan
        // starts.
        onMainThread(*view, [view, path] { view->selectListedFile(path); });
    });
}

// Returns false and changes nothing when the path has no row; selectFile takes that as the sign to
// rescan.
bool TrovaryView::selectListedFile(const std::string& path) {
    const Row row = fileList_->getRowWithId(path);
    if (!row) return false;
    clearMarksAndSelect(row);
    scrollToCurrentFile();
    updateBtns();
    return true;
}

// Looks for the disabled row, not the selected one. When no such row is visible, the list stays
// where it is, unless it lies beyond its limit, as after it got shorter. The scroll limits must be
// up to date before the call.
void TrovaryView::scrollToCurrentFile() {
    const int32_t index = fileList_->getDisabledVisibleRowIndex();
    if (index >= 0) {
        fileList_->scrollToRow(uint32_t(index));
        return;
    }
    if (fileList_->position().y > fileList_->scrollMaxPos().y)
        fileList_->scrollToPos({fileList_->position().x, fileList_->scrollMaxPos().y}, 0);
}

// Removes the selection only; the disabled mark of the current item remains.
void TrovaryView::deselectFileListRow() {
    if (handedToMain(*this, [this] { deselectFileListRow(); })) return;
    if (const auto row = fileList_->getSelectedRow()) row->setSelected(false);
    pixwell_.renderThread().setRequireRendering(true);
}

void TrovaryView::deleteFileListRow(const Row& row) {
    // The captured shared pointer keeps the row alive until the main thread gets to it.
    if (handedToMain(*this, [this, row] { deleteFileListRow(row); })) return;
    fileList_->deleteRow(row.get());
    // The new limits come first, since the check below needs them to notice that the shorter list
    // is scrolled too far.
    fileList_->autoSetScrollMinMaxPos();
    if (fileList_->position().y > fileList_->scrollMaxPos().y)
        fileList_->scrollToPos({fileList_->position().x, fileList_->scrollMaxPos().y}, 0);
    updateScrollbars();
    pixwell_.renderThread().setRequireRendering(true);
}

// Takes one of the remembered column indexes. A negative index or one beyond the row's cells
// leaves the row unchanged. The cells are copied, changed and set again as a whole.
void TrovaryView::replaceCell(PWListRow& row, int8_t column, Cell cell) {
    if (column < 0) return;
    std::vector<Cell> data = row.data();
    if (size_t(column) >= data.size()) return;
    data[size_t(column)] = std::move(cell);
    row.setData(std::move(data));
}

// Snapshot names

bool TrovaryView::isSnapshot(const std::string& name) {
    std::string rest = name;
    // Called for its effect on rest, which is passed as a changeable copy; the returned number is
    // not needed.
    FileManager::getDuplicateNumberOf(rest);
    // Requires 19 characters, the suffix and at least one before it, which also keeps the
    // positions read below within the text.
    if (rest.size() < size_t(kSnapshotSuffixLength + 1)) return false;
    // Counts from the end, with 1 as the last character, so the length of the project's own name
    // does not matter.
    const auto at = [&](size_t fromEnd) { return rest[rest.size() - fromEnd]; };
    return at(1) == ')' && at(17) == '(' && at(6) == ' ' && at(9) == '-' && at(12) == '-' && at(3) <= '5' &&
           at(5) <= '2' && at(8) <= '3' && at(11) <= '2' && at(16) < '3';
}

std::string TrovaryView::removeSnapshotSuffix(const std::string& name) {
    // Meant for names that passed isSnapshot, as the form is not checked again. If rest is "Song"
    // plus the 18 characters, keep is 22 - 18 = 4.
    std::string rest = name;
    FileManager::getDuplicateNumberOf(rest);
    const size_t keep = rest.size() > size_t(kSnapshotSuffixLength) ? rest.size() - kSnapshotSuffixLength : 0;
    // Cuts the original name, so a duplicate number behind the suffix goes too. A rest of 18
    // characters or fewer gives an empty text.
    return name.substr(0, keep);
}

} // namespace tonaro
