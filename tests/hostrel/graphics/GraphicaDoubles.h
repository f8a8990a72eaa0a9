/*
 * Gives scripted answers on both sides of the plug-in graphics view and keeps what was asked of
 * them. A test sets the result and value fields, lets the code under test call through the two
 * interfaces, then reads the logs and counters. FakePlugin writes its drawing into the caller's
 * stream object, while FakeViews hands out one view backed by a recording GPU view. Nothing is
 * reset between calls, so logs and counts grow over the life of each object.
 */
#pragma once
// Doubles of the plug-in and the view manager for the plug-in graphics view.

#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "hostrel/graphics/ZCPluginGraphicaCalls.h"
#include "platform/GpuRecording.h"
#include "quarvilib/controls/gs/ZCGraphicStreamBinaryWriter.h"
#include "quarvilib/controls/gs/ZCStGSStreamStructWriter.h"

namespace graphicstest {

using namespace qrQuarviV12_6_0_140;
namespace gpu = platform::gpu;

/** A plug-in of a given view rectangle and scaling factor that draws one polygon per frame. */
class FakePlugin : public ZCGraphicaPluginCalls {
public:
    // Top, left, bottom, right: 400 wide and 300 high.
    ZURect<short> viewRect{0, 0, 300, 400};
    // A nonzero result is returned as it stands. For the view rectangle and the refresh rate the
    // caller's output is then left untouched, and for drawing no stream is written.
    int32_t viewRectResult = 0;
    int32_t idleResult = 0;
    int32_t drawResult = 0;
    int32_t refreshRateResult = 0;
    uint32_t refreshRate = 30;
    // Both the values a test prepares and those the code under test sets; a key that is absent
    // makes the getter return the caller's fallback.
    std::map<std::string, double> doubles;
    std::map<std::string, uint32_t> uints;
    // The calls in the order they came, as short names; setters are logged as "set " followed by
    // the key.
    std::vector<std::string> calls;
    std::vector<ZCPoint2D<short>> mouseLocations;
    /** Per mouse event: the primary button held, and the click count. */
    std::vector<std::pair<bool, int>> mouseButtons;
    /** Per mouse event: the primary, middle and secondary buttons held. */
    std::vector<std::array<bool, 3>> pressedButtons;
    // Four values per touch, appended in the order of the touches.
    std::vector<int16_t> touchValues;
    /** The red square the GUI draws. */
    short squareSide = 10;

    bool IsValid() const override { return true; }
    int32_t GetViewRectForGui(const char*, ZURect<short>& rect) override {
        if (viewRectResult == 0) rect = viewRect;
        return viewRectResult;
    }
    double GetPluginValue_double(const char* key, double fallback) override {
        auto found = doubles.find(key);
        return found == doubles.end() ? fallback : found->second;
    }
    int32_t SetPluginValue_double(const char* key, double value) override {
        doubles[key] = value;
        calls.push_back(std::string("set ") + key);
        return 0;
    }
    int32_t SetPluginValue_uint32_t(const char* key, uint32_t value) override {
        uints[key] = value;
        calls.push_back(std::string("set ") + key);
        return 0;
    }
    int32_t GetDrawInstructionsForGui(const char*, Utils::ZCStMemObj& stream) override {
        // Logged before the result is looked at, so Count includes requests that fail.
        calls.push_back("draw instructions");
        if (drawResult) return drawResult;
        qrGS::ZCGraphicStreamBinaryWriter writer(stream, 0);
        {
            // The header says 400 × 300 whatever viewRect holds; a test that changes viewRect does
            // not change the stream's size.
            qrGS::ZCStGSStreamStructWriter s(writer, qrGS::MakeStreamHeader({0, 0, 400, 300}, "Primary"));
            writer.DrawSolidRect(ZCRGBAColor{255, 0, 0, 255}, ZURect<short>{0, 0, squareSide, squareSide});
        }
        return 0;
    }
    int32_t MetersReadFromDSP() override { return Note("meters"); }
    int32_t DoIdleAlg() override {
        calls.push_back("idle");
        return idleResult;
    }
    int32_t ActivateWindowForGui(const char*, void*) override { return Note("activate"); }
    int32_t DeactivateWindowForGui(const char*) override { return Note("deactivate"); }
    int32_t DoMouseDownForGui(const char*, PluginViewManager::ZCEventData& e) override { return Mouse("down", e); }
    int32_t DoMouseUpForGui(const char*, PluginViewManager::ZCEventData& e) override { return Mouse("up", e); }
    int32_t DoMouseMoveForGui(const char*, PluginViewManager::ZCEventData& e) override { return Mouse("move", e); }
    int32_t DoMouseWheelForGui(const char*, PluginViewManager::ZCEventData& e) override { return Mouse("wheel", e); }
    int32_t DoKeyDownForGui(const char*, PluginViewManager::ZCEventData& e, bool& handled) override {
        handled = true;
        return Mouse("key", e);
    }
    // Reads touches as records of 48 bytes and takes four 16-bit values from offsets 8, 10, 12 and
    // 14 of each. The division drops an incomplete last record: 100 bytes give two touches and
    // eight values.
    int32_t DoTouchForGui(const char*, Utils::ZCStMemObj& touches, bool& handled) override {
        handled = true;
        const auto* bytes = static_cast<const uint8_t*>(touches.GetPtr());
        for (std::size_t i = 0; i < touches.GetPtrSize() / 48; ++i)
            for (int k = 0; k < 4; ++k) {
                int16_t v;
                // Copied bytewise, so the buffer needs no particular alignment.
                std::memcpy(&v, bytes + 48 * i + 8 + 2 * k, 2);
                touchValues.push_back(v);
            }
        return Note("touch");
    }
    int32_t DropFile(PluginViewManager::ZCEventData& e, const char*) override { return Mouse("drop", e); }
    // The overload is chosen by the type of the output and the selector is ignored, so a request
    // for any uint32_t value is answered with the refresh rate.
    int32_t GetPluginInfo(uint32_t, uint32_t& value) override {
        if (refreshRateResult == 0) value = refreshRate;
        return refreshRateResult;
    }
    int32_t GetPluginInfo(uint32_t, bool& value) override {
        value = false;
        return 0;
    }
    int32_t GetPluginInfo(uint32_t, ZCFixedStringBase& value) override {
        value = "Fake";
        return 0;
    }

    int Count(const std::string& call) const { return int(std::count(calls.begin(), calls.end(), call)); }

private:
    int32_t Note(const char* call) {
        calls.push_back(call);
        return 0;
    }
    // Adds one entry to each of the three event lists, so equal indices describe the same event.
    // They do not index calls, which also holds entries from other methods.
    int32_t Mouse(const char* call, PluginViewManager::ZCEventData& e) {
        mouseLocations.push_back(e.GetMouseLocation());
        mouseButtons.emplace_back(e.GetMouseButtonPressed()[PluginViewManager::ePrimaryButton], int(e.GetMouseClickCount()));
        const bool* held = e.GetMouseButtonPressed();
        pressedButtons.push_back({held[0], held[1], held[2]});
        return Note(call);
    }
};

/** One view on a recording GPU view, its bounds settable. */
class FakeViews : public ZCGraphicaViewCalls {
public:
    // 600 × 450 is 1.5 times the 400 × 300 that FakePlugin reports by default.
    FakeViews() : gpuView(600, 450) {}
    // CreatePluginView hands out the address of this member each time, so the pointer is valid
    // only as long as this object and must not be deleted.
    PluginViewManager::ZSPluginView view;
    gpu::RecordingView gpuView;
    ZCPluginViewCreateOptions options;
    bool onCreatingThread = true;
    int creates = 0, disposes = 0, posted = 0, resizes = 0;
    int lastWidth = 0, lastHeight = 0;
    bool shown = false;

    // Changes the bounds without counting a resize, as if the change came from outside.
    void SetBounds(double width, double height) { gpuView.setBounds(width, height); }
    int32_t CreatePluginView(const ZCPluginViewCreateOptions& o, PluginViewManager::ZSPluginView*& out) override {
        options = o;
        ++creates;
        out = &view;
        return 0;
    }
    int32_t DisposePluginView(PluginViewManager::ZSPluginView*) override {
        ++disposes;
        return 0;
    }
    void RemoveFromParent(PluginViewManager::ZSPluginView*) override {}
    void UnregisterDragAndDrop(PluginViewManager::ZSPluginView*) override {}
    void ShowView(PluginViewManager::ZSPluginView*, bool show) override { shown = show; }
    int32_t GetViewBounds(PluginViewManager::ZSPluginView*, ZURect<int>& bounds) override {
        // Fractions are cut off: a height of 450.5 is reported as 450.
        bounds = {0, 0, int(gpuView.boundsHeight()), int(gpuView.boundsWidth())};
        return 0;
    }
    double GetRetinaScaleFactor(PluginViewManager::ZSPluginView*) override { return gpuView.contentScaleFactor(); }
    // Only notes the request. GetViewBounds keeps giving the old size until the test calls
    // SetBounds.
    int32_t ResizeView(PluginViewManager::ZSPluginView*, int width, int height, bool) override {
        ++resizes;
        lastWidth = width, lastHeight = height;
        return 0;
    }
    void MoveView(PluginViewManager::ZSPluginView*, ZCPoint2D<short>) override {}
    void InvalidateRect(PluginViewManager::ZSPluginView*, const ZURect<int>&, bool) override {}
    // Always returns a nonzero result and leaves the flag as the caller set it.
    int32_t IsViewHiddenOrHasHiddenAncestor(PluginViewManager::ZSPluginView*, bool&) override { return -25; }
    bool IsOnCreatingThread(PluginViewManager::ZSPluginView*) override { return onCreatingThread; }
    void SendMessageToMainThreadViewSizeChanged(PluginViewManager::ZSPluginView*) override { ++posted; }
    void SetCapture(PluginViewManager::ZSPluginView*) override {}
    gpu::View* GetNativeView(PluginViewManager::ZSPluginView*) override { return &gpuView; }
};

/** Host callback that notes selector-52 rectangles; the refcon is the vector. */
inline int32_t NoteSizeReports(int32_t selector, int64_t refCon, void* p1, void*, void*) {
    // The refcon is the vector's address as an integer, so the vector must outlive the callback's
    // use. The rectangle is copied, and other selectors are ignored with result 0.
    if (selector == 52) reinterpret_cast<std::vector<ZURect<short>>*>(refCon)->push_back(*static_cast<ZURect<short>*>(p1));
    return 0;
}

} // namespace graphicstest
