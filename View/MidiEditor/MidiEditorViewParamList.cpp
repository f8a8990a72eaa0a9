// The MIDI editor's list of lane parameters, the parameter names and the value label.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Model/Project/MidiEvent.h"
#include "Model/Project/MidiNote.h"
#include "Model/Project/MidiRegion.h"
#include "Pixwell/Nodes/PWAnimation.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWList.h"
#include "Pixwell/Nodes/PWListRow.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Texturing/PWFont.h"
#include "Pixwell/Texturing/PWTextureManager.h"
#include "View/Common/GuiConstants.h"
#include "View/MidiEditor/MidiEditorEventNode.h"
#include "View/MidiEditor/MidiEditorLayout.h"
#include "View/MidiEditor/MidiEditorVelocityNode.h"
#include "View/MidiEditor/MidiEditorView.h"
#include "View/TrackList/SongRulerNode.h"
#include "platform/Localize.h"

namespace tonaro {

namespace {

// Fills the list of lane parameters and shows the current value beside the lane. A rebuild scans
// the region once, adds a row for each parameter, marks those in use and scrolls to the current
// one. The row id links the list to the view: it encodes kind and controller number when a row is
// added, and a tap decodes it again for setParameter. The value label follows the event crosshair
// or the first selected note and fades in and out.
constexpr uint8_t kSustainCC = 64;
constexpr float kValueLabelAlpha = 0.5f;
constexpr float kValueLabelFade = 0.2f;

struct NamedController {
    uint8_t number;
    const char* name;
};
// Controllers that are not in this table appear by number alone, such as CC 3.
constexpr NamedController kNamedControllers[] = {
    {0, "Bank select"}, {1, "Modulation"},     {2, "Breath"},          {7, "Volume"},
    {8, "Balance"},     {10, "Pan"},           {11, "Expression"},     {64, "Sustain"},
    {120, "All sound off"}, {121, "Reset Ctrls"}, {122, "Local control"}, {123, "All notes off"},
};

std::string paramNumberText(const char* format, int value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

} // namespace

bool MidiEditorView::hasEventsOfParam(const MidiRegion* region, int32_t kind, uint8_t cc) {
    // Velocities are the notes' own: marked when the region has notes.
    return region && region->hasEventsOfType(kind, kind == kVelocity ? kAllKeys : cc);
}

// Velocity is answered from the notes. Kinds outside the range between 0 and kController give
// false before the array is touched, matching the range that paramPresenceOf records.
bool MidiEditorView::ParamPresence::has(int32_t kind, uint8_t cc) const {
    if (kind == kVelocity) return notes;
    if (kind == kController) return controllers[cc];
    return kind > 0 && kind < kController && kinds[size_t(kind)];
}

// Collects the marks in one pass, so that the 132 rows of the list do not have to search the
// region's events one by one.
MidiEditorView::ParamPresence MidiEditorView::paramPresenceOf(MidiRegion* region) {
    ParamPresence presence;
    if (!region) return presence;
    {
        // The inner block releases the notes lock before the events lock is taken. The two are
        // never held together here, so this method imposes no locking order on other code.
        platform::SemaphoreGuard guard(region->notesLock());
        presence.notes = !region->notes().empty();
    }
    platform::SemaphoreGuard guard(region->eventsLock());
    for (const std::shared_ptr<MidiEvent>& event : region->events()) {
        const int32_t type = event->type();
        if (type == kController)
            presence.controllers[event->key()] = true;
        else if (type > 0 && type < kController)
            presence.kinds[size_t(type)] = true;
    }
    return presence;
}

std::optional<std::string> MidiEditorView::getNameForParam(int32_t kind, uint8_t cc) {
    switch (kind) {
    case kVelocity:
        return platform::L("Velocity");
    case kPitchBend:
        return platform::L("Pitch bend");
    case kAftertouch:
        return platform::L("Aftertouch");
    case kProgramChange:
        return platform::L("Program change");
    case kController: {
        std::string name = paramNumberText("CC %i", cc);
        for (const NamedController& named : kNamedControllers) {
            if (named.number != cc) continue;
            const std::string localized = platform::L(named.name);
            // A missing translation leaves the plain number without a trailing space; otherwise
            // the text reads like CC 7 Volume.
            if (!localized.empty()) name += " " + localized;
        }
        return name;
    }
    default:
        return std::nullopt;
    }
}

void MidiEditorView::rebuildParamList() {
    PWThread& render = pixwell_.textureManager().renderThread();
    // Rendering is first forbidden and then waited for, since in the reverse order a new frame
    // could start between the two calls and draw rows that are being deleted. The method must
    // reach its last line to allow rendering again, so do not add an early return.
    render.setAllowRendering(false);
    render.waitUntilAfterRendering();
    paramList_->deleteAllRows();
    const ParamPresence presence = paramPresenceOf(region().get());
    addParamListRow(kVelocity, 0, 1, presence);
    addParamListRow(kPitchBend, 0, 2, presence);
    addParamListRow(kAftertouch, 0, 3, presence);
    addParamListRow(kProgramChange, 0, 4, presence);
    addParamListRow(kController, kSustainCC, 5, presence);
    // The sort numbers put sustain fifth, ahead of the other controllers, which take n + 6:
    // controller 0 gets 6 and 127 gets 133. The number 70 stays unused because 64 is skipped,
    // which does not disturb the order.
    for (uint16_t n = 0; n < 128; ++n)
        if (n != kSustainCC) addParamListRow(kController, uint8_t(n), uint16_t(n + 6), presence);
    paramList_->sortAfterColumn(0, true);
    paramList_->setPosition({0, 0});
    paramList_->autoSetScrollMinMaxPos();
    // This comes last because it scrolls to the current row, which needs the sorted order and the
    // new scroll limits, and the reset to the origin would undo it.
    flagSelectedParam();
    render.setAllowRendering(true);
}

void MidiEditorView::addParamListRow(int32_t kind, uint8_t cc, uint16_t sort, const ParamPresence& presence) {
    const bool hasEvents = presence.has(kind, cc);
    std::string name = getNameForParam(kind, cc).value_or("");
    if (hasEvents) name += " *";
    auto row = std::make_shared<PWListRow>();
    // The complement gives controllers negative ids that cannot meet those of the other kinds: 0
    // becomes -1 and 64 becomes -65. Plain negation would leave controller 0 at 0.
    row->setRowId(int64_t(kind == kController ? ~int32_t(cc) : kind));
    row->setData({name});
    row->setSortData({int32_t(sort)});
    row->setDisabled(hasEvents);
    paramList_->addRow(std::move(row));
}

void MidiEditorView::flagSelectedParam() {
    if (const auto selected = paramList_->getSelectedRow()) selected->setSelected(false);
    const int32_t kind = parameter_.load();
    // This must use the same encoding as addParamListRow, or the row will not be found and the
    // list is left without a selection.
    const int64_t id = kind == kController ? int64_t(~int32_t(parameterCC_.load())) : int64_t(kind);
    const std::shared_ptr<PWListRow> row = paramList_->getRowWithId(PWListRow::Id{id});
    if (!row) return;
    row->setSelected(true);
    const int32_t index = paramList_->getIndexOfRow(row.get());
    if (index >= 0) paramList_->scrollToRow(uint32_t(index));
}

void MidiEditorView::paramListRowTapped(const std::shared_ptr<PWListRow>& row) {
    if (!row) return;
    const std::shared_ptr<PWListRow> selected = paramList_->getSelectedRow();
    if (row != selected) {
        if (selected) selected->setSelected(false);
        row->setSelected(true);
        const PWListRow::Id id = row->rowId();
        // An id that does not hold an integer counts as 0.
        const int64_t i = std::holds_alternative<int64_t>(id) ? std::get<int64_t>(id) : 0;
        if (i >= 0)
            setParameter(int32_t(i), 0);
        else
            setParameter(kController, uint8_t(~int32_t(i) & 0xFF));
    }
    update();
}

bool MidiEditorView::isScrolling() const {
    return paramList_->isMoving();
}

void MidiEditorView::updateScrollbars() {
    const float rows = paramList_->rowHeight() * float(paramList_->getRowCount());
    const double listH = paramList_->size().height;
    const bool shown = listH < rows;
    paramListScrollbarHandle_->setVisible(shown);
    if (!shown) return;
    const double low = paramList_->scrollMinPos().y, high = paramList_->scrollMaxPos().y;
    // Equal scroll limits would divide by zero, so the handle then stays at its starting end. The
    // clamp below keeps it on the track when the list is pulled past its limits. With a track of
    // 400 and a handle of 100, y goes from 294 at the lower limit to 0 at the upper.
    const double t = high != low ? (paramList_->frame().origin.y - low) / (high - low) : 0;
    const double trackH = paramListScrollbarBg_->size().height;
    const double handleH = paramListScrollbarHandle_->size().height;
    const double x = std::ceil(groupParamList_->size().width +
                               gc_.getPoint(midi_editor_layout::kEntryScrollHandle).x);
    paramListScrollbarHandle_->setPosition({x, (trackH - handleH) * (1 - std::clamp(t, 0.0, 1.0)) * 0.98});
}

void MidiEditorView::updateEventValueLabel() {
    if (!paramMode_.load()) return hideEventValueLabel();
    const float font = gc_.fontMedium() ? gc_.fontMedium()->size() : 0.0f;
    const double laneX = eventAreaBg_->position().x;
    if (parameter_.load() != kVelocity) {
        if (!eventNode_->drawCrosshair()) return hideEventValueLabel();
        const float v = eventNode_->crosshairValue();
        eventValueLabel_->setAlignment(3);
        eventValueLabel_->setTextAlignment(PWLabel::kLeft);
        eventValueLabel_->setPosition({laneX + 0.3 * font, eventNode_->position().y + eventNode_->getYfromValue(v)});
        // Pitch bend is shown as a signed number: 0 gives -8192, 1 gives 8191, and the centre 0.5
        // gives -0.5, which is cut to 0. Controllers show 0 to 127.
        const int shownValue = parameter_.load() == kPitchBend ? int(v * 16383 - 8192) : int(v * 127);
        eventValueLabel_->setText(paramNumberText("%i", shownValue));
        return showEventValueLabel();
    }
    const std::shared_ptr<MidiRegion> shown = region();
    const std::shared_ptr<MidiNote> note = shown ? shown->getFirstSelectedNote() : nullptr;
    if (!note) return hideEventValueLabel();
    const double x = ruler_->getXfromTick(float(note->pos()));
    eventValueLabel_->setAlignment(5);
    eventValueLabel_->setTextAlignment(PWLabel::kRight);
    // The label sits half a font size to the left of the note's bar, near its top, but no closer
    // than one font size to the lane's left edge, so that notes at the start stay readable.
    eventValueLabel_->setPosition({laneX + std::max(double(font), x - 0.5 * font),
                                   velocityNode_->position().y +
                                       velocityNode_->size().height * note->velocity() / 127.0 - 0.5 * font});
    eventValueLabel_->setText(paramNumberText("%i", note->velocity()));
    showEventValueLabel();
}

void MidiEditorView::showEventValueLabel() {
    // Moves call this repeatedly, and without the early return the fade would restart at each of
    // them.
    if (eventValueLabel_->visible() && eventValueLabel_->getAlpha() >= kValueLabelAlpha) return;
    // A fade-out still running would hide the label when it finished, so it is removed first. The
    // new fade starts from the current alpha to avoid a jump.
    eventValueLabel_->removeAnimations();
    eventValueLabel_->addAnimation(PWAnimation::fade(kValueLabelFade, eventValueLabel_->getAlpha(), kValueLabelAlpha));
    eventValueLabel_->setVisible(true);
}

void MidiEditorView::hideEventValueLabel() {
    if (!eventValueLabel_->visible() || eventValueLabel_->getAlpha() <= 0) return;
    eventValueLabel_->removeAnimations();
    PWAnimation fade = PWAnimation::fade(kValueLabelFade, eventValueLabel_->getAlpha(), 0);
    // The label turns invisible when the fade ends, not before, so the fade can be seen.
    fade.setHideWhenFinished(true);
    eventValueLabel_->addAnimation(fade);
}

} // namespace tonaro
