// The meter manager over a recording listener: runs, queries, display refresh and auto-trim.
#include "quarvilib/params/ZCMeterManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/params/meters/ZCParamExtensionMeterWithClip.h"

namespace qr = qrQuarviV12_6_0_140;
using Manager = qr::ZCMeterManager;

namespace {

class RecordingListener final : public Manager::Listener {
public:
    struct Run {
        std::vector<unsigned long> params;
        bool readReset;
    };
    void UpdateMeterDisplay(unsigned long paramIndex, qr::ZCParamExtensionMeter* meter) override {
        shown.push_back(paramIndex);
        meter->SetNeedsUpdate(false);
    }
    void ReadMeters(Manager::sMeter* run, unsigned int count, bool readReset) override {
        Run read{{}, readReset};
        for (unsigned int i = 0; i < count; ++i) read.params.push_back(run[i].paramIndex);
        runs.push_back(read);
    }
    int GetClipValue_Self(unsigned long paramIndex, int& clip) const override {
        clipAsked.push_back({paramIndex, clip});
        return clipAnswer;
    }
    void Meters_ExecuteTrim(double trimDb) override { trims.push_back(trimDb); }
    void GetParamLabelString(unsigned long paramIndex, qr::ZCFixedStringBase& label) const override {
        label = (std::string(70, 'L') + std::to_string(paramIndex)).c_str();
    }
    qr::ZPAPI_PROCESS_MEMORY::BUFFER_HEADER* ReadMetersSend(std::vector<Manager::sMeter>& meters) override {
        sent = meters.size();
        return nullptr;
    }
    void ReadMetersReceive(std::vector<Manager::sMeter>& meters) override { received = meters.size(); }

    std::vector<unsigned long> shown;
    std::vector<Run> runs;
    mutable std::vector<std::pair<unsigned long, int>> clipAsked;
    int clipAnswer = 0;
    std::vector<double> trims;
    std::size_t sent = 0, received = 0;
};

class ZCMeterManagerTest : public ::testing::Test {
protected:
    void SetUp() override { manager_.FinishCreate(&listener_); }
    /** Meters of parameters 100, 101... at these offsets, in this order. */
    template <typename Meter = qr::ZCParamExtensionMeter> void add(std::vector<int> offsets) {
        for (const int offset : offsets) {
            auto meter = std::make_unique<Meter>();
            meter->SetStatesReadOffset(unsigned(offset));
            manager_.AddMeter(meter.get(), 100 + meters_.size());
            meters_.push_back(std::move(meter));
        }
    }
    std::vector<std::size_t> runLengths() const {
        std::vector<std::size_t> lengths;
        for (const auto& run : listener_.runs) lengths.push_back(run.params.size());
        return lengths;
    }

    RecordingListener listener_;
    Manager manager_;
    std::vector<std::unique_ptr<qr::ZCParamExtensionMeter>> meters_;
};

TEST_F(ZCMeterManagerTest, SortedMetersAreReadInRunsOfConsecutiveOffsets) {
    add({20, -1, 11, 10, 21, 12});
    manager_.OptimizeMeterOrder();
    manager_.ReadFromDSP();
    EXPECT_EQ(runLengths(), (std::vector<std::size_t>{3, 2, 1}));
    EXPECT_EQ(listener_.runs[0].params, (std::vector<unsigned long>{103, 102, 105}));
    EXPECT_EQ(listener_.runs[2].params, std::vector<unsigned long>{101}) << "the supplied meter last and alone";
    EXPECT_FALSE(listener_.runs[0].readReset);

    listener_.runs.clear();
    Manager unsorted;
    unsorted.FinishCreate(&listener_);
    qr::ZCParamExtensionMeter supplied, zero;
    zero.SetStatesReadOffset(0);
    unsorted.AddMeter(&supplied, 1);
    unsorted.AddMeter(&zero, 2);
    unsorted.ReadFromDSP();
    EXPECT_EQ(listener_.runs.size(), 2u) << "offset -1 does not run on into offset 0";
}

TEST_F(ZCMeterManagerTest, LongRunsAreSplitAtTheRunCapacity) {
    std::vector<int> offsets;
    for (int i = 0; i < 120; ++i) offsets.push_back(i);
    add(offsets);
    manager_.ReadFromDSP();
    EXPECT_EQ(runLengths(), (std::vector<std::size_t>{50, 50, 20}));
    EXPECT_EQ(listener_.runs[1].params.front(), 150u);
    EXPECT_EQ(listener_.runs[2].params.back(), 219u);
}

TEST_F(ZCMeterManagerTest, ARunResetsAfterReadOnlyWhenEveryMeterGaveAResetValue) {
    add({1, 2});
    manager_.ReadFromDSP();
    EXPECT_FALSE(listener_.runs.back().readReset);
    // Read-reset values come from the XML only.
    qr::XML::CXMLElement element("ExtensionClass", "");
    auto* dsp = new qr::XML::CXMLElement("Dsp", "");
    element.push_back(dsp);
    auto* reset = new qr::XML::CXMLElement("ReadResetVal", "0");
    reset->AddAttrib("Type", "DSP");
    dsp->push_back(reset);
    for (auto& meter : meters_) meter->ReadFromXML(&element);
    manager_.ReadFromDSP();
    EXPECT_TRUE(listener_.runs.back().readReset);
}

TEST_F(ZCMeterManagerTest, IndexesLookUpsAndBadIndexes) {
    add({3, 4, 5});
    EXPECT_EQ(manager_.GetMeterIndex(101), 1);
    EXPECT_EQ(manager_.GetMeterIndex(7), -1);
    EXPECT_EQ(manager_.GetExtensionMeter(2), meters_[2].get());
    EXPECT_EQ(manager_.GetExtensionMeter(3), nullptr);
    EXPECT_EQ(manager_.DeleteMeter(101), 1);
    EXPECT_EQ(manager_.DeleteMeter(101), -1);
    EXPECT_EQ(manager_.GetMeterIndex(102), 1);
    double value = 0;
    int clip = 5;
    qr::QuarviMeterInfo info;
    const int bad = 2;
    EXPECT_EQ(manager_.SetMeterReadOffset(bad, 1), -1);
    EXPECT_EQ(manager_.SetMeterReadMultiplier(bad, 1), -1);
    EXPECT_EQ(manager_.GetMeterPeak(bad, &value), -1);
    EXPECT_EQ(manager_.GetMeterLastPeakTime(bad, &value), -1);
    EXPECT_EQ(manager_.GetMeterInfo(bad, info), -1);
    EXPECT_EQ(manager_.GetMeterValue(bad, &value, &clip), -1);
    EXPECT_EQ(clip, 0) << "cleared before the index is checked";
    EXPECT_EQ(manager_.ResetPeak(bad), -1);
    EXPECT_EQ(manager_.ResetClip(0), -1) << "no clip indicator";
    EXPECT_EQ(manager_.AutoTrimRegister(bad, 6), -1);
    EXPECT_EQ(manager_.SetMeterReadOffset(1, 9), 0);
    EXPECT_EQ(meters_[2]->GetStatesReadOffset(), 9);
}

TEST_F(ZCMeterManagerTest, MeterInfoCarriesItsIndexAndTheLabelCutTo63) {
    add<qr::ZCParamExtensionMeterWithClip>({1, 2});
    qr::QuarviMeterInfo info;
    ASSERT_EQ(manager_.GetMeterInfo(1, info), 0);
    EXPECT_EQ(info.index, 1);
    EXPECT_EQ(info.hasClip, 1);
    EXPECT_EQ(info.meterType, 5);
    EXPECT_EQ(std::string(info.name), std::string(63, 'L'));

    Manager alone;
    alone.AddMeter(meters_[0].get(), 0);
    qr::QuarviMeterInfo untouched;
    untouched.name[0] = 'x';
    ASSERT_EQ(alone.GetMeterInfo(0, untouched), 0);
    EXPECT_EQ(untouched.name[0], 'x') << "without a listener the name stays";
}

TEST_F(ZCMeterManagerTest, TheHostsReadGivesHeldValuesAndClipStates) {
    add<qr::ZCParamExtensionMeterWithClip>({1});
    add({2});
    meters_[0]->SetValue(1.3);
    double value = 0;
    int clip = 0;
    listener_.clipAnswer = 7;
    EXPECT_EQ(manager_.GetMeterValue(0, &value, &clip), 7) << "the listener's answer";
    EXPECT_EQ(value, 0.0) << "not displayed in the control surface";
    EXPECT_EQ(manager_.GetMeterValue(0, &value, &clip), 7);
    EXPECT_EQ(value, 1.3);
    EXPECT_EQ(clip, 1);
    EXPECT_EQ(listener_.clipAsked.back(), (std::pair<unsigned long, int>{100, 1}));
    EXPECT_EQ(manager_.GetMeterValue(1, &value, &clip), 0) << "no clip indicator";
    EXPECT_EQ(manager_.GetMeterValue(0, &value, nullptr), 0);
    EXPECT_EQ(manager_.ResetClip(0), 0);
    EXPECT_FALSE(static_cast<qr::ZCParamExtensionMeterWithClip*>(meters_[0].get())->GetClip());
}

TEST_F(ZCMeterManagerTest, DisplayRefreshShowsMarkedMetersOnlyAndMeasuresAutoTrim) {
    add({1, 2});
    manager_.UpdateDisplay();
    EXPECT_EQ(listener_.shown, (std::vector<unsigned long>{100, 101})) << "new meters need a display";
    listener_.shown.clear();
    manager_.UpdateDisplay();
    EXPECT_TRUE(listener_.shown.empty());
    ASSERT_EQ(manager_.AutoTrimRegister(0, -6), 0);
    meters_[0]->SetValue(2.0);
    meters_[1]->SetValue(4.0);
    manager_.UpdateDisplay();
    EXPECT_EQ(listener_.shown, (std::vector<unsigned long>{100, 101}));
    EXPECT_NEAR(manager_.GetAutoTrimAmount(), -6.0, 1e-9) << "the window limits the +6.02 dB peak";
    EXPECT_EQ(manager_.AutoTrimExecute(), 0);
    ASSERT_EQ(listener_.trims.size(), 1u);
    EXPECT_NEAR(listener_.trims[0], -6.1, 1e-9);
    EXPECT_TRUE(manager_.IsAutoTrimResetPending());
    EXPECT_DOUBLE_EQ(meters_[0]->GetPeak(), 2.0) << "kept until the trim reached the process";
    manager_.ReadFromDSP();
    EXPECT_FALSE(manager_.IsAutoTrimResetPending());
    EXPECT_EQ(meters_[0]->GetPeak(), 0.0);
    EXPECT_EQ(manager_.GetAutoTrimAmount(), 0.0);
    EXPECT_EQ(manager_.AutoTrimExecute(), 0);
    EXPECT_EQ(listener_.trims.size(), 1u) << "nothing to trim";
}

TEST_F(ZCMeterManagerTest, SendAndReceiveGoThroughTheListenerAndFinishAPendingReset) {
    add({1, 2, 3});
    EXPECT_EQ(manager_.ReadMetersSend(), nullptr);
    EXPECT_EQ(listener_.sent, 3u);
    manager_.AutoTrimRegister(0, 12);
    meters_[0]->SetValue(0.5);
    manager_.UpdateDisplay();
    manager_.AutoTrimExecute();
    EXPECT_EQ(manager_.ReadMetersReceive(), 0);
    EXPECT_EQ(listener_.received, 3u);
    EXPECT_FALSE(manager_.IsAutoTrimResetPending());
    EXPECT_EQ(meters_[0]->GetPeak(), 0.0);
}

TEST_F(ZCMeterManagerTest, ResetsReachEveryMeter) {
    add<qr::ZCParamExtensionMeterWithClip>({1});
    add({2});
    for (auto& meter : meters_) meter->SetValue(1.5);
    manager_.ResetAllClip();
    EXPECT_FALSE(static_cast<qr::ZCParamExtensionMeterWithClip*>(meters_[0].get())->GetClip());
    EXPECT_EQ(meters_[1]->GetStateValue(), 1.5) << "a plain meter has no clip to reset";
    manager_.ResetAllPeak();
    EXPECT_EQ(meters_[1]->GetPeak(), 0.0);
    manager_.ResetAllValue();
    EXPECT_EQ(meters_[0]->GetStateValue(), 0.0);
    for (auto& meter : meters_) meter->SetNeedsUpdate(false);
    manager_.SetNeedsUpdate(true);
    EXPECT_TRUE(meters_[1]->GetNeedsUpdate());
}

} // namespace
