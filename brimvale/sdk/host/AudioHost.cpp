/*
 * Serves the host application and class creation interfaces from one object reached through a
 * global pointer. The pointer-taking createInstance makes messages; the reference-taking one tries
 * newValue first and then falls back to the platform singleton. A refused request leaves the
 * caller's pointer untouched, so the result has to be tested before the pointer is used. Setting
 * the global host neither retains the new one nor releases the old one.
 */
#include "brimvale/sdk/host/AudioHost.h"

#include "brimvale/base/String.h"
#include "brimvale/sdk/host/AudioFloatTransformerValue.h"
#include "brimvale/sdk/host/AudioFloatValue.h"
#include "brimvale/sdk/host/AudioIntValue.h"
#include "brimvale/sdk/host/AudioMessage.h"
#include "brimvale/sdk/host/AudioPlatform.h"
#include "brimvale/sdk/host/AudioStringListValue.h"
#include "brimvale/sdk/host/AudioValue.h"
#include "brimvale/sdk/host/IMessage.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

namespace {

AudioHost* theInstance = nullptr;

// One less than the 128 units of hostName's buffer, which leaves room for the terminator.
constexpr int kNameUnits = 127;

// Null means that the id names no value class; createInstance then goes on to the platform.
Binding::IValue2* newValue(const FUID& classId) {
    if (classId == AudioValue::kClassId) return new AudioValue();
    if (classId == AudioIntValue::kClassId) return new AudioIntValue();
    if (classId == AudioFloatValue::kClassId) return new AudioFloatValue();
    if (classId == AudioStringListValue::kClassId) return new AudioStringListValue();
    if (classId == AudioFloatTransformerValue::kClassId) return new AudioFloatTransformerValue();
    return nullptr;
}

} // namespace

AudioHost* AudioHost::instance() {
    return theInstance;
}

void AudioHost::setInstance(AudioHost* host) {
    theInstance = host;
}

tresult AudioHost::findInterface(const FUID& iid, void** obj) {
    // The cast selects the base subobject that belongs to the id, since the two interfaces sit at
    // different addresses within the object.
    if (iid == IHostApplication::iid) return answerInterface(static_cast<IHostApplication*>(this), obj);
    if (iid == IHostClasses::iid) return answerInterface(static_cast<IHostClasses*>(this), obj);
    return FObject::findInterface(iid, obj);
}

tresult AudioHost::hostName(char16_t name[128]) {
    String(kHostName).copyTo16(name, 0, kNameUnits);
    return kResultOk;
}

tresult AudioHost::createInstance(const FUID* classId, const FUID* interfaceId, void** obj) {
    if (classId == nullptr || interfaceId == nullptr || obj == nullptr) return kResultFalse;
    if (*classId != IMessage::iid || *interfaceId != IMessage::iid) return kResultFalse;
    *obj = static_cast<IMessage*>(new AudioMessage());
    return kResultOk;
}

tresult AudioHost::createInstance(const FUID& classId, void** obj) {
    if (obj == nullptr) return kResultFalse;
    if (Binding::IValue2* value = newValue(classId)) {
        *obj = value;
        return kResultOk;
    }
    if (classId == IPlatform::iid) {
        AudioPlatform* platform = AudioPlatform::instance();
        if (platform == nullptr) return kResultFalse;
        // The caller receives a reference of its own, so releasing it leaves the singleton's
        // reference in place.
        platform->retain();
        *obj = static_cast<IPlatform*>(platform);
        return kResultOk;
    }
    return kResultFalse;
}

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
