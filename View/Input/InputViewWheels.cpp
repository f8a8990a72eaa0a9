// The input panel's pitch wheel, modulation wheel and sustain button: touches become
// pitch-bend and controller events of the selected track; the wheels draw what the track
// then reports.
#include "View/Input/InputView.h"

#include <algorithm>
#include <cmath>

#include "Model/Project/MidiEvent.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/TrackMediator.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Texturing/PWTexture.h"

namespace tonaro {
namespace {

constexpr uint8_t kWheelsModController = 1, kWheelsSustainController = 64;
constexpr uint16_t kWheelsPedalDown = 127;

} // namespace

// Without a selected track the event is dropped silently. kControlsSource tells TrackMediator
// where the event came from.
void InputView::sendControl(int32_t type, uint8_t key, uint16_t value) const {
    const std::shared_ptr<MidiTrack> track = selectedTrack();
    if (!track) return;
    auto event = std::make_shared<MidiEvent>();
    event->setType(type);
    event->setKey(key);
    event->setValue(value);
    TrackMediator::triggerMidiTrack(track.get(), event, kControlsSource);
}

// Maps y from 0..height to a bend of -1..1: at height 200, y 150 gives 2 * 150 / 200 - 1 = 0.5.
// The clamp holds full bend while a finger drags past either end.
void InputView::pitchWheelTouchedAt(float y) {
    const float bend = std::clamp(float(2 * y / pitchWheelRect().size.height - 1), -1.0f, 1.0f);
    sendControl(MidiEvent::kPitchBend, 0, MidiEvent::convertPitchbendFloatToInt16(bend));
}

// The cast drops the fraction, so half height gives 63 (from 63.5) and only the full height
// reaches 127.
void InputView::modWheelTouchedAt(float y) {
    const float value = std::clamp(float(y / modWheelRect().size.height), 0.0f, 1.0f);
    sendControl(MidiEvent::kControlChange, kWheelsModController, uint16_t(value * 127));
}

void InputView::sustainBtnTouched(bool down) {
    sendControl(MidiEvent::kControlChange, kWheelsSustainController, down ? kWheelsPedalDown : 0);
}

// Half the height maps to bend 0, so the reset takes the same path as a touch. A wheel already at
// rest sends nothing.
void InputView::resetPitchWheel() {
    const std::shared_ptr<MidiTrack> track = selectedTrack();
    if (track && track->pitchbend() != 0) pitchWheelTouchedAt(float(pitchWheelRect().size.height / 2));
}

void InputView::drawWheel(PWNode& wheel, float share) {
    const std::shared_ptr<PWTexture> texture = wheel.getTextureForState(0);
    if (!texture) return;
    const double tw = texture->contentSize().width, th = texture->contentSize().height;
    const double h = wheel.size().height;
    // Slides the clipped stretch along the texture: with tw 40, th 300 and h 140, share 0 gives
    // offset 130 and share 1 gives 30.
    const double offset = std::round((th - tw) / 2 - (h - tw) * std::clamp(share, 0.0f, 1.0f));
    wheel.setClipping(true, {0, offset}, {tw, h + offset});
}

// Brings -1..1 to the 0..1 that drawWheel expects, so bend 0 is drawn at share 0.5.
void InputView::drawPitchWheel(float value) {
    drawWheel(*pitchWheel_, (value + 1) / 2);
}

void InputView::drawModWheel(float value) {
    drawWheel(*modWheel_, value);
}

} // namespace tonaro
