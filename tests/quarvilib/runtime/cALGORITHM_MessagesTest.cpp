// Host context, MIDI input, messages between instances and text entry of the algorithm.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "quarvilib/controls/ZCAutomationControl.h"
#include "quarvilib/controls/ZCAutomationManager.h"
#include "quarvilib/foundation/utils/QuarviMidiEvent.h"
#include "quarvilib/runtime/cALGORITHM.h"
#include "tests/quarvilib/support/SilentAlgorithm.h"
#include "tests/quarvilib/runtime/AlgorithmBundleTest.h"

namespace qr = qrQuarviV12_6_0_140;

namespace {

/** An algorithm that records the context hooks and the messages it receives. */
class MessageAlgorithm final : public tonaro::testing::SilentAlgorithm {
public:
    // The component is the shared test one, so the type is set afterwards. It is this type that
    // SendMessageToInstances matches.
    MessageAlgorithm(qr::ZTResContainerType*& container, const char* type)
        : SilentAlgorithm(tonaro::testing::TestAlgorithmComponent(), container) {
        SetAlgType(qr::ZCFourCC(type));
    }

    int midiAnswer = 0;     // MidiProcessInputSelf's answer
    bool midiPassOn = true; // what it leaves in the pass-on flag
    double textState = -1;  // >= 0: TranslateTextToState_Self translates to it

    // One entry per message, as the text, a slash and the message code in decimal. One string
    // comparison therefore checks both parts and, with the size, the number of deliveries.
    std::vector<std::string> received;
    int musicInfoCalls = 0;
    qr::sQuarviTimeCodeType hookTimeCode;
    int midiHookCalls = 0;

    // The default of -1 answers 0 and leaves state untouched, so UpdateParamFromText goes on to
    // parse the text itself.
    int TranslateTextToState_Self(unsigned long, const char*, double& state) override {
        if (textState < 0) return 0;
        state = textState;
        return 1;
    }

protected:
    void SetMusicInfoSelf() override { ++musicInfoCalls; }
    void SetTimeCodeDataSelf(const qr::sQuarviTimeCodeType& code) override { hookTimeCode = code; }
    // The flag is written on each call, so a test decides both signals, the answer and the pass-on
    // flag, independently.
    int MidiProcessInputSelf(qr::qrMIDI::QuarviMidiEvent&, bool& passOn) override {
        ++midiHookCalls;
        passOn = midiPassOn;
        return midiAnswer;
    }
    int ReceiveMessageSelf(const char* data, qr::ZCFourCC message) override {
        // Copies the text, so nothing depends on the sender's buffer after the call. The data must
        // be a terminated string.
        received.push_back(std::string(data) + "/" + std::to_string(uint32_t(message)));
        return 0;
    }
};

// Several algorithms share one container here. The listener list is static, so a registration left
// behind by one test would still count in the next.
class cALGORITHM_MessagesTest : public tonaro::testing::AlgorithmBundleTest {
protected:
    // Tests may have disposed an instance already, so Dispose has to accept a second call. The
    // algorithms were built over the fixture's container and therefore go before the base class is
    // torn down.
    void TearDown() override {
        for (auto& algorithm : algorithms_)
            algorithm->Dispose();
        algorithms_.clear();
        EXPECT_EQ(qr::cALGORITHM::CountMessageListeners(), 0u) << "Dispose unregistered every instance";
        AlgorithmBundleTest::TearDown();
    }
    /** A finished instance of the algorithm type on the fixture's container. */
    MessageAlgorithm& add(const char* type = "TsAl") {
        // Only the first call makes the container; later instances are added to the same one.
        if (container_ == nullptr) make();
        algorithms_.push_back(std::make_unique<MessageAlgorithm>(container_, type));
        algorithms_.back()->FinishCreate();
        return *algorithms_.back();
    }

    // Held by pointer so that an instance keeps its address when the vector grows. The references
    // returned by add() and the registered listeners depend on that.
    std::vector<std::unique_ptr<MessageAlgorithm>> algorithms_;
};

// Must stay above kPing, whose initialiser reads it; kPing is the entry that ReceiveMessageSelf
// records for "hello" with this message.
const qr::ZCFourCC kMessage("Ping");
const std::string kPing = "hello/" + std::to_string(uint32_t(kMessage));

// Host context.

TEST_F(cALGORITHM_MessagesTest, MusicInfoKeepsFieldsGivenAsMinusOne) {
    MessageAlgorithm& algorithm = add();
    EXPECT_EQ(algorithm.GetMusicInfo().fTempo, 120.0);
    EXPECT_EQ(algorithm.GetMusicInfo().fTimeSigNumerator, 4.0f);
    qr::ZCMusicInfo info;
    // A field of -1 keeps its stored value: the first position stays 1 and the tempo stays 120,
    // while the time signature becomes 3/8.
    info.fFirst = -1;
    info.fTempo = -1;
    info.fTimeSigDenominator = 8;
    info.fTimeSigNumerator = 3;
    algorithm.SetMusicInfo(info);
    EXPECT_EQ(algorithm.GetMusicInfo().fTempo, 120.0) << "tempo unchanged";
    EXPECT_EQ(algorithm.GetMusicInfo().fFirst, 1.0f);
    EXPECT_EQ(algorithm.GetMusicInfo().fTimeSigDenominator, 8.0f);
    EXPECT_EQ(algorithm.GetMusicInfo().fTimeSigNumerator, 3.0f);
    // The hook runs once for the whole update, not once per changed field.
    EXPECT_EQ(algorithm.musicInfoCalls, 1);
}

TEST_F(cALGORITHM_MessagesTest, TimeCodeIsStoredUnchanged) {
    MessageAlgorithm& algorithm = add();
    // Filled with multiples of 7, so neighbouring bytes differ and a shifted or shortened copy
    // fails the comparison.
    qr::sQuarviTimeCodeType code;
    for (int index = 0; index < qr::sQuarviTimeCodeType::kSize; ++index)
        code.bytes[index] = uint8_t(index * 7);
    algorithm.SetTimeCodeData(code);
    qr::sQuarviTimeCodeType read;
    algorithm.GetTimeCodeData(read);
    EXPECT_EQ(std::memcmp(read.bytes, code.bytes, sizeof code.bytes), 0);
    // The hook must get the same bytes as the getter returns.
    EXPECT_EQ(std::memcmp(algorithm.hookTimeCode.bytes, code.bytes, sizeof code.bytes), 0);
    EXPECT_EQ(algorithm.GetAbsoluteSetup(1), 1) << "with setup A active";
    EXPECT_EQ(algorithm.GetAbsoluteSetup(-1), 0);
}

// MIDI learn sees the event only if the hook answers 0 and also leaves the pass-on flag set. An
// answer of 5 or a cleared flag is enough to keep it away, and the hook's answer is returned in
// each case.
TEST_F(cALGORITHM_MessagesTest, MidiInputGoesToMidiLearnUnlessThePluginTookIt) {
    struct Case {
        int answer;
        bool passOn;
        int expected;
        std::size_t learned;
    };
    const Case cases[] = {{0, true, 0, 1}, {5, true, 5, 0}, {0, false, 0, 0}};
    for (const Case& c : cases) {
        // A new instance per case, so the count of hook calls is 1 each time and no control from
        // an earlier case is still learning.
        MessageAlgorithm& algorithm = add();
        algorithm.midiAnswer = c.answer;
        algorithm.midiPassOn = c.passOn;
        auto learning = std::make_unique<qr::ZCAutomationControl>(&algorithm, "Learning");
        learning->SetMIDILearn(true);
        // Taken before the move, which leaves learning null. Ownership passes on but the control
        // stays where it is, so the reference remains valid.
        qr::ZCAutomationControl& control = *learning;
        algorithm.AutomationManager().AddNewAutomationControl(std::move(learning));
        // A control change on the first MIDI channel: controller 7, value 100. The message has
        // three bytes and the fourth is filler.
        const uint8_t bytes[4] = {0xB0, 7, 100, 0};
        qr::qrMIDI::QuarviMidiEvent event(1, 0, 4, 1, bytes, nullptr);
        EXPECT_EQ(algorithm.MidiProcessInput(event), c.expected);
        EXPECT_EQ(algorithm.midiHookCalls, 1);
        // Learning assigns controller 7 and switches learn mode off; otherwise the control keeps
        // its -1 and goes on learning.
        EXPECT_EQ(control.GetMIDIControlID(), c.learned ? 7 : -1) << c.answer << c.passOn;
        EXPECT_EQ(control.GetMIDILearn(), c.learned == 0);
    }
}

// Messages between instances.

TEST_F(cALGORITHM_MessagesTest, MessagesReachTheirTypeOrAllInstancesWithTheSender) {
    MessageAlgorithm& sender = add("AAAA");
    MessageAlgorithm& same = add("AAAA");
    MessageAlgorithm& other = add("BBBB");
    // Registration is explicit: add() has finished the instances, but only these calls put them on
    // the list, as the count of 3 shows.
    for (MessageAlgorithm* algorithm : {&sender, &same, &other})
        qr::cALGORITHM::RegisterMessageListener(algorithm);
    qr::cALGORITHM::RegisterMessageListener(nullptr);
    EXPECT_EQ(qr::cALGORITHM::CountMessageListeners(), 3u) << "null is ignored";

    // "AllP" addresses every listener whatever its type, the sender included.
    sender.SendMessageToInstances(qr::ZCFourCC("AllP"), kMessage, "hello");
    for (MessageAlgorithm* algorithm : {&sender, &same, &other})
        EXPECT_EQ(algorithm->received, std::vector<std::string>{kPing});
    sender.SendMessageToInstances(qr::ZCFourCC("BBBB"), kMessage, "hello");
    EXPECT_EQ(other.received.size(), 2u);
    EXPECT_EQ(same.received.size(), 1u);
    sender.SendMessageToInstances(qr::ZCFourCC("CCCC"), kMessage, "hello");
    // Three deliveries from the first message and one from the second make 4, and the third must
    // add none.
    EXPECT_EQ(sender.received.size() + same.received.size() + other.received.size(), 4u)
        << "no instance of that type";
}

// The list keeps duplicates. Two entries give two deliveries, one unregister removes one entry,
// and the next message brings the total to 2 + 1 = 3.
TEST_F(cALGORITHM_MessagesTest, ADoubleRegistrationReceivesTwiceUntilOneUnregister) {
    MessageAlgorithm& algorithm = add();
    qr::cALGORITHM::RegisterMessageListener(&algorithm);
    qr::cALGORITHM::RegisterMessageListener(&algorithm);
    algorithm.SendMessageToInstances(qr::ZCFourCC("AllP"), kMessage, "hello");
    EXPECT_EQ(algorithm.received.size(), 2u);
    qr::cALGORITHM::UnregisterMessageListener(&algorithm);
    algorithm.SendMessageToInstances(qr::ZCFourCC("AllP"), kMessage, "hello");
    EXPECT_EQ(algorithm.received.size(), 3u);
}

// ReceiveMessage must give up at once when the lock is taken. If it waited, the test would hang,
// because the holder lets go only after done is set below.
TEST_F(cALGORITHM_MessagesTest, AReceiverWhoseLockIsHeldElsewhereAnswersFailedToLock) {
    MessageAlgorithm& algorithm = add();
    std::atomic<bool> locked{false}, done{false};
    std::thread holder([&] {
        algorithm.ParamLock().obtain();
        locked = true;
        while (!done)
            std::this_thread::yield();
        algorithm.ParamLock().release();
    });
    // Waits until the other thread really has the lock; otherwise the message could get through
    // first.
    while (!locked)
        std::this_thread::yield();
    EXPECT_EQ(algorithm.ReceiveMessage("hello", kMessage), qr::cALGORITHM::kFailedToLockAlg);
    done = true;
    holder.join();
    EXPECT_TRUE(algorithm.received.empty());
    // With the lock free again the same message is delivered, and the result is the 0 of
    // ReceiveMessageSelf.
    EXPECT_EQ(algorithm.ReceiveMessage("hello", kMessage), 0);
    EXPECT_EQ(algorithm.received.size(), 1u);
}

TEST_F(cALGORITHM_MessagesTest, ADisposedOrDeletedInstanceIsNeverMessaged) {
    MessageAlgorithm& sender = add();
    qr::cALGORITHM::RegisterMessageListener(&sender);
    MessageAlgorithm& disposed = add();
    qr::cALGORITHM::RegisterMessageListener(&disposed);
    // The second registration checks that Dispose removes each entry of the instance, not just the
    // first one.
    qr::cALGORITHM::RegisterMessageListener(&disposed);
    disposed.Dispose();
    {
        // Leaves the scope while still registered, so the destructor alone has to take it off the
        // list. A remaining entry would be a dangling pointer for the send below.
        auto deleted = std::make_unique<MessageAlgorithm>(container_, "TsAl");
        qr::cALGORITHM::RegisterMessageListener(deleted.get());
    } // deleted without Dispose
    EXPECT_EQ(qr::cALGORITHM::CountMessageListeners(), 1u);
    sender.SendMessageToInstances(qr::ZCFourCC("AllP"), kMessage, "hello"); // the address sanitizer watches
    EXPECT_TRUE(disposed.received.empty());
    EXPECT_EQ(sender.received.size(), 1u);
}

// One thread adds and removes short-lived listeners while the other walks the list in its sends.
// An instance must not be destroyed while a message is being delivered to it.
TEST_F(cALGORITHM_MessagesTest, RegisteringOnOneThreadWhileAnotherSends) {
    MessageAlgorithm& sender = add();
    qr::cALGORITHM::RegisterMessageListener(&sender);
    constexpr int kRounds = 2000;
    std::thread churn([&] {
        for (int round = 0; round < kRounds; ++round) {
            auto instance = std::make_unique<MessageAlgorithm>(container_, "TsAl");
            qr::cALGORITHM::RegisterMessageListener(instance.get());
            // Even rounds unregister first, so Dispose finds nothing to remove; odd rounds leave
            // the removal to Dispose. Both routes run against the sends.
            if (round % 2 == 0) qr::cALGORITHM::UnregisterMessageListener(instance.get());
            instance->Dispose();
        } // each disposed and deleted while the other thread sends
    });
    for (int round = 0; round < kRounds; ++round)
        sender.SendMessageToInstances(qr::ZCFourCC("AllP"), kMessage, "x");
    churn.join();
    // The sender stays registered and no other thread takes its lock, so it must get exactly one
    // message per round however many short-lived listeners come and go.
    EXPECT_EQ(sender.received.size(), std::size_t(kRounds));
    EXPECT_EQ(qr::cALGORITHM::CountMessageListeners(), 1u);
}

// Text entry, on the fixture's Gain (-24..24 dB).

TEST_F(cALGORITHM_MessagesTest, TextTranslatesToALimitedRealWorldValue) {
    struct Case {
        const char* text;
        bool positiveToNegative;
        int expected;
        double value;
    };
    // The text "12.4" gives 12, and "3dB" is read as 3 despite its suffix. With the flag "6"
    // becomes -6, while "-6" is not negated again. "100" lies above the maximum of 24: the answer
    // is 0 and the parsed 100 comes back without being limited.
    const Case cases[] = {
        {"-inf", false, 1, -24}, {"-Inf", false, 1, -24}, {"12.4", false, 1, 12}, {"6", true, 1, -6},
        {"-6", true, 1, -6},     {"100", false, 0, 100},  {"3dB", false, 1, 3},
    };
    MessageAlgorithm& algorithm = add();
    for (const Case& c : cases) {
        // Replaces the whole flag set, so a case does not inherit the flag of the one before. The
        // enumerator is a bit position, hence the shift.
        algorithm.GetParam(0).SetFlags(
            qr::ZTParamFlags(c.positiveToNegative ? 1u << qr::eFlagPositiveTextEntryToNegative : 0u));
        double value = 0;
        EXPECT_EQ(algorithm.TranslateTextToRealWorld(0, c.text, value), c.expected) << c.text;
        EXPECT_DOUBLE_EQ(value, c.value) << c.text;
    }
}

TEST_F(cALGORITHM_MessagesTest, UpdateFromTextPrefersThePluginsStateTranslation) {
    MessageAlgorithm& algorithm = add();
    // Starts at a value that no case expects, so a call that leaves the result unwritten is
    // noticed.
    qr::cALGORITHM::ETranslateTextRetType result = -1;
    algorithm.UpdateParamFromText(0, "12", result);
    EXPECT_EQ(result, 1);
    EXPECT_DOUBLE_EQ(algorithm.GetParamRealWorld(0), 12);
    // On the range of -24 to 24 dB, 12 dB gives (12 + 24) / 48 * 1000 = 750.
    EXPECT_DOUBLE_EQ(algorithm.GetParamState(0), 750);

    // Out of range, so the result is 0 and the parameter keeps its 12 dB.
    algorithm.UpdateParamFromText(0, "99", result);
    EXPECT_EQ(result, 0) << "not valid";
    EXPECT_DOUBLE_EQ(algorithm.GetParamRealWorld(0), 12);

    // From here the override supplies the state, so even a text that holds no number is accepted
    // and state 250 is set directly.
    algorithm.textState = 250;
    algorithm.UpdateParamFromText(0, "whatever", result);
    EXPECT_EQ(result, 1);
    EXPECT_DOUBLE_EQ(algorithm.GetParamState(0), 250);
}

} // namespace
