/*
 * Each double stores what it is told in public vectors and answers with a result code, so a test
 * can compare the calls afterwards. Interface queries go through findInterface(), and public
 * switches let a test imitate a peer that refuses or a host that lacks the optional interfaces.
 * Both are reference counted, and references() lets a test check that the code under test gives
 * back what it retained.
 */
#pragma once
// Doubles of the peers the SDK classes talk to: connection points, edit handlers, hosts.

#include <string>
#include <vector>

#include "brimvale/base/FObject.h"
#include "brimvale/sdk/host/IConnectionPoint.h"
#include "brimvale/sdk/host/IHostClasses.h"
#include "brimvale/sdk/host/IMessage.h"
#include "brimvale/sdk/kmx/IEditHandler.h"
#include "brimvale/sdk/kmx/IEditHandler2.h"
#include "brimvale/sdk/kmx/IUnitEvents.h"

namespace sdktest {

/** A connection point that records the ids of the messages it is told of. */
class PeerDouble final : public Brimvale::FObject, public Brimvale::Kmx::IConnectionPoint {
public:
    Brimvale::tresult findInterface(const Brimvale::FUID& iid, void** obj) override {
        // The cast matters: with several base classes the interface's address can differ from the
        // object's, and the caller gets an untyped pointer.
        if (iid == IConnectionPoint::iid) return answerInterface(static_cast<IConnectionPoint*>(this), obj);
        return FObject::findInterface(iid, obj);
    }
    BRIMVALE_REFCOUNT_METHODS(FObject)
    Brimvale::tresult connect(IConnectionPoint* other) override {
        // Noted before the answer, so a refused connect appears in the list too. The pointer is
        // stored without a retain, which keeps this list out of the reference counts that tests
        // compare.
        connected.push_back(other);
        return connectResult;
    }
    Brimvale::tresult disconnect(IConnectionPoint* other) override {
        disconnected.push_back(other);
        return Brimvale::kResultOk;
    }
    Brimvale::tresult notify(Brimvale::Kmx::IMessage* message) override {
        // Copies the id, so the message may be released afterwards; a null id is stored as an
        // empty string.
        received.emplace_back(message->messageId() != nullptr ? message->messageId() : "");
        return Brimvale::kResultOk;
    }
    /** The reference count, read through a retain and release pair. */
    uint32_t references() {
        retain();
        return release();
    }

    // Set to a failure code to play a peer that refuses the connection.
    Brimvale::tresult connectResult = Brimvale::kResultOk;
    std::vector<IConnectionPoint*> connected;
    std::vector<IConnectionPoint*> disconnected;
    std::vector<std::string> received;
};

/** A host edit handler that records its calls; IEditHandler2 and IUnitEvents are optional. */
class EditHandlerDouble final : public Brimvale::FObject,
                                public Brimvale::Kmx::IEditHandler,
                                public Brimvale::Kmx::IEditHandler2,
                                public Brimvale::Kmx::IUnitEvents {
public:
    Brimvale::tresult findInterface(const Brimvale::FUID& iid, void** obj) override {
        if (iid == IEditHandler::iid) return answerInterface(static_cast<IEditHandler*>(this), obj);
        // With its switch off, an optional interface falls through to FObject like an unknown id.
        // The switches are read per query, so set them before the code under test asks.
        if (offersSecond && iid == IEditHandler2::iid) return answerInterface(static_cast<IEditHandler2*>(this), obj);
        if (offersUnitEvents && iid == IUnitEvents::iid) return answerInterface(static_cast<IUnitEvents*>(this), obj);
        return FObject::findInterface(iid, obj);
    }
    BRIMVALE_REFCOUNT_METHODS(FObject)
    Brimvale::tresult beginEdit(Brimvale::Kmx::ParamId id) override { return record("begin", id); }
    Brimvale::tresult performEdit(Brimvale::Kmx::ParamId id, Brimvale::Kmx::ParamValue value) override {
        // Values are kept apart from the call texts: the nth entry here belongs to the nth
        // "perform" in calls.
        performed.push_back(value);
        return record("perform", id);
    }
    Brimvale::tresult endEdit(Brimvale::Kmx::ParamId id) override { return record("end", id); }
    // The one handler call that leaves no trace in calls.
    Brimvale::tresult restart(int32_t) override { return Brimvale::kResultOk; }
    Brimvale::tresult markDirty(bool) override { return record("dirty", 0); }
    Brimvale::tresult requestEditorOpen(const char*) override { return record("open", 0); }
    Brimvale::tresult beginEditGroup() override { return record("beginGroup", 0); }
    Brimvale::tresult endEditGroup() override { return record("endGroup", 0); }
    Brimvale::tresult unitSelected(int32_t unitId) override { return record("unit", uint32_t(unitId)); }
    Brimvale::tresult programListChanged(int32_t listId, int32_t programIndex) override {
        // The program index goes into the name and the list id behind the colon: list 3, program 5
        // gives "list5:3".
        return record("list" + std::to_string(programIndex), uint32_t(listId));
    }
    uint32_t references() {
        retain();
        return release();
    }

    bool offersSecond = true;
    bool offersUnitEvents = true;
    std::vector<std::string> calls;
    std::vector<Brimvale::Kmx::ParamValue> performed;

private:
    Brimvale::tresult record(const std::string& what, uint32_t id) {
        calls.push_back(what + ":" + std::to_string(id));
        return Brimvale::kResultOk;
    }
};

} // namespace sdktest
