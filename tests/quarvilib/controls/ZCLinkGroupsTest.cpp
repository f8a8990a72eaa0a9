// Link groups: absolute, relative and reverse followers, the minimum-delta correction, chains,
// switching groups, resets travelling along groups and equalising absolute groups.
#include "quarvilib/controls/ZCLinkGroups.h"

#include <gtest/gtest.h>

#include <string>

#include "quarvilib/params/sCONTROL_PARAM.h"

using namespace qrQuarviV12_6_0_140;

namespace {

// Indexes into params, in the order in which the constructor names them.
constexpr unsigned long A = 0, B = 1, C = 2, K = 3;

class RecordingListener final : public ZCLinkGroups::Listener {
public:
    void OnLinkedParamValueModified(unsigned long param) override { told.push_back(param); }
    std::vector<unsigned long> told;
};

/** Parameters A, B, C on a scale whose values equal their states, and K the link switch. */
class ZCLinkGroupsTest : public ::testing::Test {
protected:
    // K starts at 1, the enabling value that group uses, so groups are switched on unless a test
    // changes K.
    ZCLinkGroupsTest() : params(4) {
        const char* names[] = {"A", "B", "C", "K"};
        for (unsigned long p = 0; p < params.size(); ++p) {
            params[p].m_sName = names[p];
            params[p].SetScaleLin(0, 1000, 0.001);
        }
        set(K, 1);
    }
    // Writes value and state together and tells nobody, so the link groups see the change only at
    // the next LinkParams.
    void set(unsigned long p, double value) {
        params[p].dState[0] = value;
        params[p].dRealWorld[0] = value;
    }
    double S(unsigned long p) const { return params[p].dState[0]; }
    /** Group g holds the members; K controls it with the function at enabling value 1. */
    void group(int32_t g, std::vector<unsigned long> members, const char* function) {
        // A group needs both halves: its members carry the number, and K carries the record that
        // switches it and names the function. Both are appended, so a test that builds a group
        // again must clear the lists first.
        for (const unsigned long p : members) params[p].m_LinkGroups.push_back(g);
        ControlledLinkGroup controlled;
        controlled.m_GroupNumbers = {g};
        controlled.m_LinkEnabledValue = 1.0;
        controlled.m_LinkFunction = function;
        params[K].m_ControlledLinkGroups.push_back(controlled);
    }
    // Builds a new object from the present parameters, so groups and starting values must be set
    // before the call. FinishCreate records those values, and later moves are measured against
    // them. Settings made on an earlier object are lost.
    ZCLinkGroups& finished() {
        groups = std::make_unique<ZCLinkGroups>(params, setup);
        groups->FinishCreate();
        groups->SetListener(&listener);
        return *groups;
    }
    /** Moves the source and links it. */
    void move(unsigned long p, double value) {
        set(p, value);
        // The source already holds its new value here, so the distance it moved can only come from
        // the last value recorded for it.
        groups->LinkParams(p, true);
    }

    std::vector<sCONTROL_PARAM> params;
    int setup = 0;
    std::unique_ptr<ZCLinkGroups> groups;
    RecordingListener listener;
};

TEST_F(ZCLinkGroupsTest, FollowersMoveByTheirFunction) {
    struct Case {
        const char* function;
        double a, b, aTo;
        double aAfter, bAfter;
    };
    // In the fourth row A moves by 200, but B can only go from 900 to 1000, so A is taken back to
    // 500. In the fifth A moves by 100 and B falls from 50 to 0, so A ends at 450.
    const Case cases[] = {
        {"Relative", 400, 500, 450, 450, 550},
        {"Reverse", 400, 500, 450, 450, 450},
        {"Absolute", 400, 500, 450, 450, 450},
        {"Relative", 400, 900, 600, 500, 1000}, // B stopped at the top: both move by 100
        {"Reverse", 400, 50, 500, 450, 0},      // B stopped at the bottom: both move by 50
        {"Absolute", 400, 990, 100, 100, 100},  // no correction for an absolute pass
    };
    for (const Case& c : cases) {
        // The parameters outlive a row, and group only appends, so the old membership would
        // otherwise mix with the new one.
        params[A].m_LinkGroups.clear();
        params[B].m_LinkGroups.clear();
        params[K].m_ControlledLinkGroups.clear();
        group(1, {A, B}, c.function);
        set(A, c.a);
        set(B, c.b);
        finished();
        move(A, c.aTo);
        EXPECT_DOUBLE_EQ(S(A), c.aAfter) << c.function << " " << c.b;
        EXPECT_DOUBLE_EQ(S(B), c.bAfter) << c.function << " " << c.b;
        // Values of -1 lie outside the scale and show whether GetLastValues wrote anything.
        double realWorld = -1, state = -1;
        groups->GetLastValues(B, realWorld, state, -1);
        EXPECT_DOUBLE_EQ(state, c.bAfter) << "recorded as the last value";
        EXPECT_EQ(params[B].ToUpdate, 3);
    }
}

TEST_F(ZCLinkGroupsTest, AToggleTargetIsClampedToItsStates) {
    group(1, {A, B}, "Relative");
    // A toggle with three states knows 0, 1 and 2. B would go from 1 to 6 when A moves by 5 and is
    // held at 2.
    params[B].SetScaleToggle(3);
    set(B, 1);
    set(A, 0);
    finished();
    move(A, 5);
    EXPECT_DOUBLE_EQ(S(B), 2);
}

// The switch must match the enabling value closely: 1.0001 does not link. An always active group
// links without its switch, and a group whose state is off does not link even when the switch is
// on.
TEST_F(ZCLinkGroupsTest, GroupsLinkOnlyWhileTheirSwitchHasTheEnablingValueUnlessAlwaysActive) {
    struct Case {
        double k;
        bool alwaysActive;
        bool enabled;
        double b;
    };
    for (const Case& c : {Case{1.0, false, true, 600}, Case{0.0, false, true, 500}, Case{1.0001, false, true, 500},
                          Case{0.0, true, true, 600}, Case{1.0, false, false, 500}}) {
        params[A].m_LinkGroups.clear();
        params[B].m_LinkGroups.clear();
        params[K].m_ControlledLinkGroups.clear();
        group(1, {A, B}, "Relative");
        set(A, 400);
        set(B, 500);
        set(K, c.k);
        finished();
        // Both settings belong to the object that finished has just built, so they have to come
        // after it.
        groups->SetGroupAlwaysActive(1, c.alwaysActive);
        groups->SetGroupState(1, c.enabled);
        // These queries look at the switch alone. They say no for an always active group with K at
        // 0, and yes for a group turned off by SetGroupState with K at 1.
        EXPECT_EQ(groups->IsParamInLinkedMode(A), c.k == 1.0);
        EXPECT_EQ(groups->IsLinkGroupEnabled(A, 1), c.k == 1.0);
        move(A, 500);
        EXPECT_DOUBLE_EQ(S(B), c.b) << c.k << c.alwaysActive << c.enabled;
    }
    EXPECT_FALSE(groups->IsLinkGroupEnabled(A, 42)) << "an unknown group";
}

TEST_F(ZCLinkGroupsTest, ChainsMoveEveryMemberOnceAndTheListenerHearsOfThem) {
    group(1, {A, B, C}, "Relative");
    group(2, {B, C}, "Relative");
    set(A, 100);
    set(B, 200);
    set(C, 300);
    finished();
    // Switched on explicitly, because the listener is told about followers only when this is set.
    groups->SetNotifyOnLinkedParams(true);
    move(A, 150);
    EXPECT_DOUBLE_EQ(S(B), 250);
    EXPECT_DOUBLE_EQ(S(C), 350) << "moved once although in both groups";
    // The list of linked parameters includes the source, whereas the listener hears only of the
    // followers.
    EXPECT_EQ(groups->GetLinkedParams(), (std::vector<unsigned long>{A, B, C}));
    EXPECT_EQ(listener.told, (std::vector<unsigned long>{B, C})) << "not the source";

    // Membership is written directly here, so the call for group 1 passes no members and only adds
    // its switch record. B ends up in both groups and is the only bridge from A to C.
    params[A].m_LinkGroups = {1};
    params[B].m_LinkGroups = {1};
    params[C].m_LinkGroups = {2};
    params[K].m_ControlledLinkGroups.clear();
    group(1, {}, "Relative");
    group(2, {B}, "Relative");
    set(A, 100);
    set(B, 200);
    set(C, 300);
    finished();
    // A moves by 60, B follows to 260, and B's own move carries the same 60 on to C.
    move(A, 160);
    EXPECT_DOUBLE_EQ(S(B), 260);
    EXPECT_DOUBLE_EQ(S(C), 360) << "through B's second group";
}

// In a reset pass each follower goes to its own reset state and not by the distance the source
// moved. Moving by -100 would have given 100 and 200 instead of 111 and 222.
TEST_F(ZCLinkGroupsTest, AResetTravelsAlongTheGroupsAndClearsTheFollowersMarks) {
    group(1, {A, B}, "Relative");
    group(2, {B, C}, "Relative");
    params[B].dResetState = 111;
    params[C].dResetState = 222;
    set(A, 100);
    set(B, 200);
    set(C, 300);
    finished();
    // The mark on the source is what turns the next pass into a reset, so it has to be set before
    // the move.
    params[A].m_bResetInProgress = true;
    move(A, 0);
    EXPECT_DOUBLE_EQ(S(A), 0) << "no correction in a reset pass";
    EXPECT_DOUBLE_EQ(S(B), 111);
    EXPECT_DOUBLE_EQ(S(C), 222);
    EXPECT_TRUE(params[A].m_bResetInProgress) << "the source keeps its mark";
    EXPECT_FALSE(params[B].m_bResetInProgress);
    EXPECT_FALSE(params[C].m_bResetInProgress);
}

// An unknown function name leaves the group in place with no link function, so ordinary moves have
// nothing to apply. A reset needs no function, only the members' reset states.
TEST_F(ZCLinkGroupsTest, AGroupWithAnUnknownFunctionTakesPartOnlyInAResetWhenAlwaysActive) {
    group(1, {A, B}, "Sideways");
    params[B].dResetState = 50;
    set(B, 500);
    finished();
    EXPECT_EQ(groups->GetGroups().at(1).linkFunction, nullptr);
    move(A, 300);
    EXPECT_DOUBLE_EQ(S(B), 500);
    groups->SetGroupAlwaysActive(1, true);
    move(A, 350);
    EXPECT_DOUBLE_EQ(S(B), 500) << "never follows";
    params[A].m_bResetInProgress = true;
    move(A, 0);
    EXPECT_DOUBLE_EQ(S(B), 50) << "but is reset";
}

TEST_F(ZCLinkGroupsTest, EqualisingGivesEveryAbsoluteMemberTheFirstMembersValue) {
    group(1, {A, B, C}, "Absolute");
    set(A, 70);
    set(B, 80);
    set(C, 90);
    finished();
    // The argument is the switch and not a member. Its absolute groups take the value of their
    // first member, here A with 70.
    groups->EqualizeAllAbsoluteControls(K);
    EXPECT_DOUBLE_EQ(S(B), 70);
    EXPECT_DOUBLE_EQ(S(C), 70);
    set(K, 0);
    set(B, 10);
    // K is now 0, so B keeps its 10 although A still holds 70.
    groups->EqualizeAllAbsoluteControls(K);
    EXPECT_DOUBLE_EQ(S(B), 10) << "only at the enabling value";
    EXPECT_TRUE(listener.told.empty());
}

TEST_F(ZCLinkGroupsTest, LastValuesCopyBetweenSetupsAndUnknownSetupsWriteNothing) {
    group(1, {A}, "Relative");
    set(A, 300);
    finished();
    groups->CopyLastValuesToOtherSetup(0, 1);
    double realWorld = -1, state = -1;
    groups->GetLastValues(A, realWorld, state, 1);
    EXPECT_DOUBLE_EQ(state, 300);
    // Set back to -1, so that the unknown setup 2 can be seen to leave both arguments untouched.
    realWorld = state = -1;
    groups->GetLastValues(A, realWorld, state, 2);
    EXPECT_DOUBLE_EQ(state, -1);
    // C is in no group. In a known setup it still gets an answer, and the 0 replaces the -1.
    groups->GetLastValues(C, realWorld, state, 0);
    EXPECT_DOUBLE_EQ(state, 0) << "never recorded";
}

} // namespace
