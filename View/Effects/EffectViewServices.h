#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace tonaro {

class PopupView;
class SNEffectTemplate;

/** What the effect rack and its panels ask of the model: effects by target id, parameter
    writes through the effect mediator, automation modes, undo steps and the preview of the
    selected track. The shared instance forwards to the app's services; tests install their
    own. Any thread, as the forwarded services allow. */
class EffectViewServices {
public:
    virtual ~EffectViewServices() = default;

    /** The installed services; the app's while none is installed. */
    static EffectViewServices& shared();
    /** nullptr: the app's again. */
    static void install(EffectViewServices* services);

    // Effects

    /** nullptr for an empty or invalid slot. */
    virtual std::shared_ptr<SNEffectTemplate> getEffectWithTargetId(int32_t targetId);
    /** 0 when the effect sits in no slot. */
    virtual int32_t getTargetId(const SNEffectTemplate* effect);
    virtual std::string getNameOfEffect(const SNEffectTemplate& effect);
    virtual void setEffectEnabled(SNEffectTemplate* effect, bool enabled);

    // Parameters

    virtual void setEffectId(int32_t targetId, uint32_t param, float value, bool write, bool onlyIfEnabled);
    virtual void writeCurrentValueOfEffectId(int32_t targetId, uint32_t param);
    virtual uint32_t getAutomationTypeForParam(uint32_t param);
    virtual void touchEndedForEffectId(int32_t targetId, uint32_t automationType);

    // Automation modes (0 off, 1 read, 2 read and write)

    virtual int32_t getModeForTarget(int32_t targetId);
    virtual void setModeForTarget(int32_t mode, int32_t targetId);

    // Project

    /** A background save that becomes one undo step. */
    virtual void saveInBackground(int32_t undoType, uint16_t trackNumber);
    /** A project is being loaded. */
    virtual bool projectLoading();
    /** The project is performing an undo or a redo. */
    virtual bool undoRedoActive();
    /** Shows the popup in front of the others (on the main thread). */
    virtual void showPopup(std::shared_ptr<PopupView> popup);
    /** Any thread: a load or an undo or a redo rebuilds the song. */
    bool songBeingRebuilt();
    /** Any thread (the popup shows on the main thread): tells the user and answers true while
        the song is being rebuilt; the panels ask it before an edit they save. */
    bool refusedWhileRebuilding();

    // Preview of the selected track

    /** A note on a MIDI track, the first region of an audio track; nothing otherwise. */
    virtual void startPreview();
    virtual void stopPreview();
};

} // namespace tonaro
