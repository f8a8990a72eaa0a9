/*
 * Shows a scrollable list of the instrument's keys with their sample names and assigns the tapped
 * one to the current drum pad. Opening the view rebuilds the rows from the selected track's
 * instrument, marks the pad's key and scrolls to it; changing the pad while open only moves the
 * mark. Touches are split by their movement into scrolling, handled by the list, and taps, which
 * write the key to the track and play it. The list's start position, clamping rectangle and scroll
 * limits depend on each other, so the list must be back at its start position before
 * setScrollRange runs.
 */
#include "View/Input/PadDrumEditView.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Model/Instr/Instrument.h"
#include "Model/Instr/Sample.h"
#include "Model/Project/MidiEvent.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/TrackMediator.h"
#include "Model/ViewModels/Keyboard.h"
#include "Pixwell/Nodes/PWAnimation.h"
#include "Pixwell/Nodes/PWColor.h"
#include "Pixwell/Nodes/PWList.h"
#include "Pixwell/Nodes/PWListColumn.h"
#include "Pixwell/Nodes/PWListRow.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Texturing/PWTextureManager.h"
#include "Pixwell/Touch/PWTouch.h"
#include "View/Common/GuiConstants.h"
#include "View/Input/InputRenderPause.h"

namespace tonaro {
namespace {

// Indices into the GuiConstants layout table. Some entries are offsets rather than places: the
// scrollbar's x counts from the popup's right edge and the top cover's y from its upper edge,
// while the line and shadow entries use x as a side inset.
constexpr uint32_t kDrumEditHandleEntry = 41, kDrumEditCoverTopEntry = 275, kDrumEditCoverBottomEntry = 276;
constexpr uint32_t kDrumEditLineEntry = 277, kDrumEditShadowEntry = 278, kDrumEditScrollbarEntry = 279;
constexpr uint32_t kDrumEditListBgEntry = 280, kDrumEditListEntry = 281, kDrumEditRowEntry = 282;
constexpr uint32_t kDrumEditDividerEntry = 283, kDrumEditColumnEntry = 284;
constexpr uint32_t kDrumEditLineColor = 0x475B67, kDrumEditTextColor = 0xAEB2B4, kDrumEditSelectedColor = 0x2D3940;
constexpr float kDrumEditFadeSeconds = 0.2f, kDrumEditScrollSeconds = 0.2f;
// Node alignments: they name the corner of a node that setPosition places. Alignment 0, used
// directly below, is the lower left corner.
constexpr uint8_t kDrumEditBottomRight = 2, kDrumEditTopLeft = 6;

platform::CGPoint drumEditLocal(platform::CGPoint p, platform::CGPoint origin) {
    return {p.x - origin.x, p.y - origin.y};
}

std::shared_ptr<MidiTrack> drumEditTrack() {
    return Project::sharedInstance().song().selectedMidiTrack();
}

// The list's row ids are a variant, and rebuildSampleList stores the key number as int64_t. An id
// of another type yields -1, which selectSampleListRow treats as no key.
int64_t drumEditRowKey(const PWListRow& row) {
    const PWListRow::Id id = row.rowId();
    return std::holds_alternative<int64_t>(id) ? std::get<int64_t>(id) : -1;
}

} // namespace

PadDrumEditView::PadDrumEditView(Pixwell& pixwell, PWNodeGroup* group, uint16_t z) : ViewTemplate(pixwell) {
    build(group, z);
}

// The list lives in groupPopup_ at z 2, beneath the scrollbar (3 and 4) and the covers (5 to 7),
// so rows that scroll past the list area disappear under the covers.
void PadDrumEditView::build(PWNodeGroup* group, uint16_t z) {
    createRootGroupInGroup(group, z);
    PWNodeGroup& root = *rootGroup();
    root.setVisible(false);
    root.setAlpha(0);
    groupPopup_ = root.addGroupAtZ(2);
    groupPopup_->setAlignment(0);
    groupPopup_->setRenderOffScreenNodes(true);
    listBg_ = groupPopup_->addNodeAtZ(1, std::string("padedit_listbg"));
    listBg_->setAutoSetSize(false);
    listBg_->setAlignment(0);
    buildList();
    scrollbarBg_ = root.addNodeAtZ(3, std::string("scrollbar_bg"));
    scrollbarBg_->setAutoSetSize(false);
    scrollbarBg_->setAlignment(kDrumEditBottomRight);
    scrollbarHandle_ = root.addNodeAtZ(4, std::string("scrollbar_handle"));
    scrollbarHandle_->setAutoSetSize(false);
    scrollbarHandle_->setAlignment(kDrumEditBottomRight);
    // The handle has a fixed size; it shows the scroll position but not how much of the list is
    // visible.
    scrollbarHandle_->setSize(GuiConstants::sharedInstance().getSize(kDrumEditHandleEntry));
    buildCovers(root);
}

void PadDrumEditView::buildList() {
    const GuiConstants& gc = GuiConstants::sharedInstance();
    PWTextureManager& textures = pixwell_.textureManager();
    sampleList_ = groupPopup_->addListAtZ(2);
    sampleList_->setAlignment(0);
    sampleList_->setClampingEnabled(true);
    sampleList_->setScrollable(true);
    sampleList_->setRowHeight(float(gc.getSize(kDrumEditRowEntry).height));
    sampleList_->setRowDividerHeight(float(gc.getSize(kDrumEditDividerEntry).height));
    sampleList_->setDrawDisabledRowOnTop(false);
    // Ordinary rows have no background of their own; only the selected row gets a texture, and the
    // column's selected text colour goes with it.
    sampleList_->setRowBgVisible(false, nullptr, std::nullopt);
    sampleList_->setSelectedRowBgVisible(true, textures.addTextureNamed("trovary_folder_1"), std::nullopt);
    sampleList_->setRowDividerVisible(true, nullptr, PWColor::colorWithHex(kDrumEditLineColor));
    auto column = std::make_shared<PWListColumn>(&textures);
    column->setType(PWListColumn::kText);
    column->setWidth(float(gc.getSize(kDrumEditColumnEntry).width));
    column->setContentX(float(gc.getPoint(kDrumEditColumnEntry).x));
    column->setTrimming(true);
    column->setFont(gc.fontMedium());
    column->setColor(PWColor::colorWithHex(kDrumEditTextColor));
    column->setColorSelected(PWColor::colorWithHex(kDrumEditSelectedColor));
    sampleList_->addColumn(column);
}

// Adds the covers at z 5, their shadows at 6 and the dividing lines at 7. The alignments chosen
// here decide on which side of a cover's edge its line and shadow lie, so placeCovers relies on
// them.
void PadDrumEditView::buildCovers(PWNodeGroup& root) {
    const auto textured = [&](uint16_t z, const char* texture, uint8_t alignment) {
        PWNode* node = root.addNodeAtZ(z, std::string(texture));
        node->setAutoSetSize(false);
        node->setAlignment(alignment);
        return node;
    };
    const auto line = [&](uint8_t alignment) {
        PWNode* node = root.addNodeWithBlankTextureAtZ(7);
        node->setAlignment(alignment);
        node->setColor(PWColor::colorWithHex(kDrumEditLineColor));
        return node;
    };
    coverTop_ = textured(5, "padedit_cover_top", kDrumEditTopLeft);
    coverTopLine_ = line(0);
    coverTopShadow_ = textured(6, "shadow_top", kDrumEditTopLeft);
    coverBottom_ = textured(5, "padedit_cover_bottom", 0);
    coverBottomLine_ = line(kDrumEditTopLeft);
    coverBottomShadow_ = textured(6, "shadow_top", 0);
}

// An unchanged frame returns early, which also preserves the scroll position, since a full layout
// puts the list back at its start. The order below matters: setScrollRange reads the list's new
// frame, and updateScrollbars reads the scroll limits and the bar's frame.
void PadDrumEditView::setFrame(const platform::CGRect& frame) {
    const platform::CGRect current = rootGroup()->frame();
    if (current.origin.x == frame.origin.x && current.origin.y == frame.origin.y &&
        current.size.width == frame.size.width && current.size.height == frame.size.height)
        return;
    const GuiConstants& gc = GuiConstants::sharedInstance();
    rootGroup()->setPosition(frame.origin);
    rootGroup()->setSize(frame.size);
    groupPopup_->setPosition({0, 0});
    groupPopup_->setSize(frame.size);
    listBg_->setSize(gc.getSize(kDrumEditListBgEntry));
    listBg_->setPosition(gc.getPoint(kDrumEditListBgEntry));
    placeCovers(frame.size);
    sampleList_->setSize(gc.getSize(kDrumEditListEntry));
    sampleList_->setPosition(gc.getPoint(kDrumEditListEntry));
    setScrollRange();
    const platform::CGPoint bar = gc.getPoint(kDrumEditScrollbarEntry);
    scrollbarBg_->setSize(gc.getSize(kDrumEditScrollbarEntry));
    scrollbarBg_->setPosition({bar.x + frame.size.width, bar.y});
    updateScrollbars();
}

// Each cover is placed before its frame is read, because its line and shadow are derived from the
// lower left corner that frame reports.
void PadDrumEditView::placeCovers(const platform::CGSize& popup) {
    const GuiConstants& gc = GuiConstants::sharedInstance();
    const double li = gc.getPoint(kDrumEditLineEntry).x, lh = gc.getSize(kDrumEditLineEntry).height;
    const double si = gc.getPoint(kDrumEditShadowEntry).x, sh = gc.getSize(kDrumEditShadowEntry).height;
    const platform::CGPoint top = gc.getPoint(kDrumEditCoverTopEntry);
    coverTop_->setSize(gc.getSize(kDrumEditCoverTopEntry));
    // Placed by its top left corner, so top.y is an offset from the popup's upper edge.
    coverTop_->setPosition({top.x, top.y + popup.height});
    const platform::CGRect t = coverTop_->frame();
    coverTopLine_->setSize({t.size.width - 2 * li, lh});
    coverTopLine_->setPosition({t.origin.x + li, t.origin.y});
    coverTopShadow_->setSize({t.size.width - 2 * si, sh});
    // Aligned by its top left corner to the cover's lower edge, the shadow hangs down over the
    // list, while the line sits just inside the cover.
    coverTopShadow_->setPosition({t.origin.x + si, t.origin.y});
    coverBottom_->setSize(gc.getSize(kDrumEditCoverBottomEntry));
    coverBottom_->setPosition(gc.getPoint(kDrumEditCoverBottomEntry));
    const platform::CGRect b = coverBottom_->frame();
    coverBottomLine_->setSize({b.size.width - 2 * li, lh});
    coverBottomLine_->setPosition({b.origin.x + li, b.origin.y + b.size.height});
    // A negative height draws the shadow mirrored, directly above the bottom cover.
    coverBottomShadow_->setSize({b.size.width - 2 * si, -sh});
    // With the cover's upper edge at y 40 and a shadow 8 high, drawing starts at 48 and runs down
    // to 40, the edge itself.
    coverBottomShadow_->setPosition({b.origin.x + si, b.origin.y + b.size.height + sh});
}

// Takes the list's present frame as the unscrolled state, so the list must stand at its layout
// position when this is called. On a scrolled list the clamping rectangle and both limits would be
// shifted by the scroll offset.
void PadDrumEditView::setScrollRange() {
    const platform::CGRect f = sampleList_->frame();
    const double rows = sampleList_->getRowCount(), rowHeight = sampleList_->rowHeight();
    sampleList_->setClampingRect({{f.origin.x, f.origin.y}, f.size});
    const platform::CGPoint min{f.origin.x, f.origin.y};
    sampleList_->setScrollMinPos(min);
    // Scrolling to later rows moves the list upward. With 61 rows of height 20 in a list 300 high,
    // the maximum is 1220 - 300 = 920 above the minimum. When the rows fit, both limits are equal
    // and the list cannot scroll.
    sampleList_->setScrollMaxPos({min.x, std::max(min.y, min.y + rows * rowHeight - f.size.height)});
}

void PadDrumEditView::rebuildSampleList() {
    const std::shared_ptr<MidiTrack> track = drumEditTrack();
    const std::shared_ptr<Instrument> instr = track ? track->instr() : nullptr;
    // Without an instrument the fixed key range is listed, with note names only.
    const int lowest = instr ? instr->lowestKey() : kLowestKey, highest = instr ? instr->highestKey() : kHighestKey;
    // With no track this is -1, which equals no listed key, so no row starts out selected.
    const int16_t padKey = track ? track->getKeyOfDrumPadAtIndex(pad()) : -1;
    const Keyboard& keyboard = Keyboard::sharedInstance();
    {
        // The braces limit the pause to the rebuilding, so rows are not removed and added in the
        // middle of a frame; the scroll afterwards runs outside it.
        InputRenderPause pause(pixwell_.renderThread());
        sampleList_->deleteAllRows();
        for (int k = lowest; k <= highest; ++k) {
            std::string text = keyboard.getStringForKey(k);
            if (instr)
                if (const std::shared_ptr<Sample> sample = instr->getSampleWithBaseKey(uint8_t(k)); sample && !sample->name().empty())
                    text += "  " + sample->name();
            auto row = std::make_shared<PWListRow>();
            // The key number is the row's identity: updateSelectedSample finds rows by it, and
            // drumEditRowKey turns a tapped row back into a key.
            row->setRowId(int64_t(k));
            row->setData({text});
            row->setSelected(k == padKey);
            sampleList_->addRow(row);
        }
        sampleList_->sortAfterColumn(0, true);
        // Undoes any earlier scrolling first, because setScrollRange takes the current position as
        // the minimum.
        sampleList_->setPosition(GuiConstants::sharedInstance().getPoint(kDrumEditListEntry));
        setScrollRange();
    }
    // Comes after sorting and the new scroll range, as it needs the selected row's final index and
    // the limits to clamp against.
    scrollToSelectedSample();
}

void PadDrumEditView::setPad(uint8_t pad) {
    if (pad_.exchange(pad) == pad) return;
    // A hidden view needs no update: rebuildSampleList reads the pad when the view is shown.
    if (!visible()) return;
    updateSelectedSample();
    scrollToSelectedSample();
}

// Moves the mark to the row of the pad's key without writing to the track or playing a sound,
// unlike selectSampleListRow. A row that is already selected needs no redraw.
void PadDrumEditView::updateSelectedSample() {
    const std::shared_ptr<MidiTrack> track = drumEditTrack();
    if (!track) return;
    const std::shared_ptr<PWListRow> row = sampleList_->getRowWithId(int64_t(track->getKeyOfDrumPadAtIndex(pad())));
    if (!row || row == sampleList_->getSelectedRow()) return;
    // Clearing all rows first keeps the selection to a single row.
    sampleList_->setAllRowsSelected(false);
    row->setSelected(true);
    pixwell_.renderThread().setRequireRendering(true);
}

void PadDrumEditView::selectSampleListRow(const std::shared_ptr<PWListRow>& row) {
    // Tapping the row that is already selected does nothing, not even a preview. The refusal by
    // step_ is checked before the selection moves, so a refused edit leaves the list as it was.
    if (!row || row == sampleList_->getSelectedRow() || step_.editRefused()) return;
    sampleList_->setAllRowsSelected(false);
    row->setSelected(true);
    pixwell_.renderThread().setRequireRendering(true);
    const int64_t id = drumEditRowKey(*row);
    const std::shared_ptr<MidiTrack> track = drumEditTrack();
    if (!track || id < 0) return;
    const uint16_t key = uint16_t(id);
    // Tests against the instrument the track has now, which may differ from the one the rows were
    // built from. The key is still 16 bits wide here and is narrowed to 8 only after the test.
    if (const std::shared_ptr<Instrument> instr = track->instr(); instr && (key < instr->lowestKey() || key > instr->highestKey()))
        return;
    // Stored before the preview; the preview is given the key directly and does not read the pad.
    track->setKey(uint8_t(key), pad());
    playPreviewKey(uint8_t(key));
}

void PadDrumEditView::playPreviewKey(uint8_t key) {
    const std::shared_ptr<MidiTrack> track = drumEditTrack();
    if (!track) return;
    auto event = std::make_shared<MidiEvent>();
    event->setType(MidiEvent::kNoteOn);
    event->setKey(key);
    event->setValue(kPreviewVelocity);
    TrackMediator::triggerMidiTrack(track.get(), event, kPreviewSource);
    // Uses the same key and source as the note-on above and adds the length of the preview.
    TrackMediator::triggerMidiTrack(track.get(), key, kPreviewSource, kPreviewSeconds);
}

void PadDrumEditView::scrollToSampleListRow(uint32_t row) {
    const platform::CGPoint min = sampleList_->scrollMinPos(), max = sampleList_->scrollMaxPos();
    // Aims to bring the row to the middle of the list. With rows 20 high in a list 300 high, row
    // 30 gives 600 - 150 = 450 above the minimum. Row 3 gives -90 and is clamped to the start;
    // with 61 rows, row 60 gives 1050 and is clamped to 920.
    const double target = min.y + sampleList_->rowHeight() * row - sampleList_->size().height / 2;
    // Stops motion left over from a drag, so that it does not compete with the scroll started
    // below.
    sampleList_->setVelocity({0, 0});
    sampleList_->setAcceleration({0, 0});
    // The inner max guarantees that the upper bound is not below the lower one, which std::clamp
    // requires.
    sampleList_->scrollToPos({sampleList_->frame().origin.x, std::clamp(target, min.y, std::max(min.y, max.y))},
                             kDrumEditScrollSeconds);
}

void PadDrumEditView::scrollToSelectedSample() {
    // The index comes from the list rather than from the key, because rows are sorted and the
    // lowest key need not be 0. A negative index means nothing is selected, and the list stays
    // where it is.
    const int32_t selected = sampleList_->getSelectedRowIndex();
    if (selected >= 0) scrollToSampleListRow(uint32_t(selected));
}

bool PadDrumEditView::isScrolling() const {
    return sampleList_->scrolled();
}

// Places the handle by the list's scroll position, or hides it when all rows fit. It ends by
// clearing the scrolled flag that isScrolling reports, so a true result there means the list has
// scrolled since the last call.
void PadDrumEditView::updateScrollbars() {
    const GuiConstants& gc = GuiConstants::sharedInstance();
    const double rowsHeight = sampleList_->getRowCount() * sampleList_->rowHeight();
    const bool visible = sampleList_->size().height < rowsHeight;
    scrollbarHandle_->setVisible(visible);
    if (visible) {
        const platform::CGPoint min = sampleList_->scrollMinPos(), max = sampleList_->scrollMaxPos();
        const double range = max.y - min.y;
        // 1 at the start of the list and 0 at its end, since y grows upward and the handle starts
        // at the top. A bar 200 high with a handle 40 high leaves 160 of travel, so halfway down
        // the list the handle sits 80 above the bar's lower end. A zero range counts as the start
        // and avoids the division.
        const double t = range > 0 ? 1 - (sampleList_->frame().origin.y - min.y) / range : 1;
        const platform::CGRect bar = scrollbarBg_->frame();
        const double width = rootGroup()->size().width;
        scrollbarHandle_->setPosition(
            {std::floor(width + gc.getPoint(kDrumEditHandleEntry).x + gc.getPoint(kDrumEditScrollbarEntry).x),
             bar.origin.y + (bar.size.height - scrollbarHandle_->size().height) * t});
    }
    sampleList_->setScrolled(false);
}

void PadDrumEditView::touchBegan(const PWTouch& touch) {
    addTouchId(touch.touchId());
    const platform::CGPoint p = drumEditLocal(touch.pos(), rootGroup()->frame().origin);
    // The clamping rectangle stays put while the list's own frame moves with scrolling, so it is
    // the one that tells whether a touch lies in the visible list area.
    if (platform::CGRectContainsPoint(sampleList_->clampingRect(), p)) sampleList_->touchBegan(p);
}

void PadDrumEditView::touchMoved(const PWTouch& touch) {
    const platform::CGPoint origin = rootGroup()->frame().origin;
    // What counts is where the touch began: a drag may leave the list area and go on scrolling,
    // but one begun outside never scrolls it. Small vertical movement is ignored, so that a
    // slightly unsteady tap stays a tap.
    if (!platform::CGRectContainsPoint(sampleList_->clampingRect(), drumEditLocal(touch.posStart(), origin)) ||
        !touch.movedAmplyY())
        return;
    sampleList_->touchMovedFrom(drumEditLocal(touch.posPrev(), origin), drumEditLocal(touch.pos(), origin));
}

// Sorts a finished touch by its movement: ample vertical movement ends a scroll, ample horizontal
// movement alone is dropped, and anything less selects the row under the finger.
void PadDrumEditView::touchEnded(const PWTouch& touch) {
    const platform::CGPoint origin = rootGroup()->frame().origin;
    const platform::CGPoint p = drumEditLocal(touch.pos(), origin);
    if (platform::CGRectContainsPoint(sampleList_->clampingRect(), drumEditLocal(touch.posStart(), origin))) {
        if (touch.movedAmplyY()) {
            sampleList_->touchEnded(p);
            sampleList_->setTouched(false);
        } else if (!touch.movedAmplyX()) {
            const platform::CGPoint popup = groupPopup_->frame().origin;
            const platform::CGPoint parent = rootGroup()->parentGroup() ? rootGroup()->parentGroup()->frame().origin
                                                                        : platform::CGPoint{0, 0};
            if (std::shared_ptr<PWListRow> row =
                    sampleList_->getRowAtPoint({p.x - popup.x - parent.x, p.y - popup.y - parent.y}))
                afterOnMain(0, [this, row] { selectSampleListRow(row); });
        }
    }
    removeTouchId(touch.touchId());
}

void PadDrumEditView::setVisible(bool visible) {
    if (visible == this->visible()) return;
    ViewTemplate::setVisible(visible);
    PWNodeGroup& root = *rootGroup();
    if (visible) {
        // The track, instrument or pad may have changed while the view was hidden, so the rows are
        // built anew before the fade in starts.
        rebuildSampleList();
        root.finishAnimations();
        root.addAnimation(PWAnimation::fade(kDrumEditFadeSeconds, 0, 1));
        return;
    }
    root.setVisible(true); // hidden when the fade ends
    // Removes a fade in that is still running, leaving the fade out alone to drive the alpha.
    root.removeAnimations();
    PWAnimation fade = PWAnimation::fade(kDrumEditFadeSeconds, 1, 0);
    fade.setHideWhenFinished(true);
    root.addAnimation(fade);
    // Closing records the undo step for the track selected at that moment; without a track nothing
    // is recorded.
    if (const std::shared_ptr<MidiTrack> track = drumEditTrack())
        step_.closed(kPadLayoutUndo, uint16_t(track->trackNumber()));
}

} // namespace tonaro
