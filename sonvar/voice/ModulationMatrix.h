#pragma once
// The voice-side modulation matrix: rows that shape one or two sources, multiply them and add
// the product, scaled by a depth, to a destination, evaluated per voice and control block.

#include <atomic>
#include <cstdint>

#include "sonvar/core/Component.h"
#include "sonvar/core/NoteExpressionCache.h"
#include "sonvar/voice/ModulationLists.h"
#include "sonvar/voice/TransferFunction.h"

namespace Sonvar {

class ComponentLayout;
class ModulationModule;
class QuickControl;
class ModulationVoiceState;
struct ModulationRowRecord;

/** The zone's quick controls as the matrix finds them (from the zone up through its parents). */
class QuickControlFinder {
public:
    virtual ~QuickControlFinder() = default;
    /** Null when there is none with that index. */
    virtual QuickControl* findQuickControl(int32_t index) const = 0;
};

struct ModulationSourceParameter {
    enum Id : int32_t {
        kSource = 1, kInfo = 2, kPolarity = 3, kMinimum = 4, kMaximum = 5, kFunction = 6, kOffset = 7,
        kRange = 8, kFuncData = 10, kSmoothing = 12,
    };
    enum Function : int32_t { kLinear = 0, kCustom = 10 };

    int32_t sourceIndex = kSourceNone;
    /** Set through the "Info" data: the text's integer value. */
    std::atomic<int32_t> info{0};
    bool bipolar = false;
    float minimum = 0.0f;
    float maximum = 1.0f;
    int32_t function = kLinear;
    float offset = 0.0f;
    float range = 1.0f;
    /** Milliseconds; -1 "Default". */
    int16_t smoothing = -1;
};

/** One source of a row: its parameters and what preparation made of them. */
class ModulationSource final : public Component<ModulationSource>, public ModulationSourceParameter {
public:
    enum class Kind : uint8_t { kNeutral, kSlot, kController, kQuickControl, kModule, kNoteExpression, kSampleHold };
    enum SampleHoldMode : int32_t {
        kOnNoteOn = 0, kOnLfo1 = 1, kOnLfo2 = 2, kOnModWheel = 3, kOnSustain = 4, kUntilRelease = 5,
    };
    static constexpr int32_t kControllerPitchBend = 129;
    static constexpr int32_t kControllerAftertouch = 128;
    static constexpr int32_t kControllerModWheel = 1;
    static constexpr int32_t kMaxController = 146;

    explicit ModulationSource(bool isSecond = false) : isSecond(isSecond) {}
    ~ModulationSource() override;
    ModulationSource(const ModulationSource&) = delete;
    ModulationSource& operator=(const ModulationSource&) = delete;

    void setParameter(int32_t id, double normalized) override;
    /** "Info" (text) and "FuncData" (envelope points). Control side. 0 when taken. */
    int32_t setParameterDataBytes(int32_t id, const uint8_t* bytes, int32_t count) override;

    /** Audio thread: chooses the evaluator, the shape and the window. */
    void prepare(const QuickControlFinder* quickControls, bool compatibility, float sampleRate);
    /** The shaped value of raw input x. */
    float shape(float x) const;
    /** The value times `factor` (a neutral source answers the factor). */
    float evaluate(float factor, ModulationVoiceState& voice, ModulationRowRecord& record) const;
    /** Source 2's sample and hold of `first`. */
    float sampleAndHold(float first, ModulationVoiceState& voice, ModulationRowRecord& record) const;
    /** Control side: frees a transfer function the audio thread let go. */
    void collectRetired() { transfer_.collect(); }

    /** Connection of a "Modulation Module" source; answers whether it changed. */
    bool connectModule(ModulationModule* module, int32_t output, bool bipolarOutput);
    ModulationModule* module() const { return module_; }

    const bool isSecond;
    Kind kind = Kind::kNeutral;
    /** The voice source slot or controller that the evaluator reads. */
    int32_t inputSlot = 0;
    int32_t sampleHoldMode = kOnNoteOn;
    float triggerThreshold = 0.0f;
    float smoothingJump = 1.0f;
    float smoothingFactor = 1.0f;

private:
    float rawInput(ModulationVoiceState& voice, ModulationRowRecord& record) const;
    float smoothed(float target, ModulationVoiceState& voice, ModulationRowRecord& record) const;
    float noteExpressionInput(ModulationVoiceState& voice, ModulationRowRecord& record) const;
    void prepareShape(bool compatibility, bool bipolarInput);
    void prepareSmoothing(float sampleRate);

    const float* shapeTable_ = nullptr;
    float scale_ = 1.0f;
    float shift_ = 0.0f;
    float outMinimum_ = 0.0f;
    float outRange_ = 1.0f;
    bool compatibility_ = false;
    QuickControl* quickControl_ = nullptr;
    ModulationModule* module_ = nullptr;
    int16_t moduleOutput_ = 0;
    bool moduleBipolar_ = false;
    TransferFunctionSlot transfer_;
};

struct ModulationDestinationParameter {
    enum Id : int32_t { kDestination = 1, kDepth = 2, kBypass = 10 };

    int32_t destinationIndex = kDestinationNone;
    float depth = 0.0f;
    bool bypass = false;
};

class ModulationDestination final : public Component<ModulationDestination>, public ModulationDestinationParameter {
public:
    void setParameter(int32_t id, double normalized) override;
};

struct ModulationMatrixRowParameter {
    /** Groups of a row parameter id (group << 16 | id). */
    enum Group : int32_t { kSource1Group = 1, kSource2Group = 2, kDestinationGroup = 10 };
};

/** Two sources and a destination. */
class ModulationMatrixRow final : public ModulationMatrixRowParameter {
public:
    ModulationSource source1{false};
    ModulationSource source2{true};
    ModulationDestination destination;
    float effectiveDepth = 0.0f;
    /** Set by the first parameter that differs from its default (or its first data, or a module). */
    std::atomic<bool> inUse{false};

    bool isActive() const;
    /** The parameter's default (normalised) of a row id. */
    static double defaultOf(int32_t id);
    /** The row's groups "Source1" (1), "Source2" (2, whose "Source" offers "~Sample & Hold")
        and "Destination" (10); built once per process under its own lock. */
    static const ComponentLayout& layout();
};

/** Per voice: the row's held and smoothed values. Reset at note start. */
struct ModulationRowRecord {
    float held = 0.0f;
    bool hasHeld = false;
    float previousTrigger = 0.0f;
    /** Smoothed controller or expression values of both sources. */
    float smoothedValue[2] = {0.0f, 0.0f};
    bool started[2] = {false, false};
    /** Source 1's value, for display. */
    float first = 0.0f;
};

/** Per voice: where each source reads its value and the destination sums the rows write. */
class ModulationVoiceState {
public:
    static constexpr int32_t kSlots = kSustainPedalSlot + 1;
    static constexpr int32_t kRows = 32;
    static constexpr int32_t kControllers = ModulationSource::kMaxController + 1;

    ModulationVoiceState();

    /** The voice's controller values (kControllers of them), or null. */
    void setControllers(const float* controllers);
    /** Clears the rows' held and smoothed values. */
    void startNote();

    /** The voice's own source values (slots 0..41; bus slots read the bus sums). */
    float sources[kModulationSourceCount + 1] = {};
    const float* slots[kSlots] = {};
    float destinationSums[kModulationDestinationCount] = {};
    ModulationRowRecord rows[kRows];
    const float* controllers = nullptr;
    /** The voice's slot in the modulation modules' tables. */
    int32_t moduleSlot = 0;
    NoteExpressionCache* expressionCache = nullptr;
    NoteExpressionCache::NoteEntry* noteEntry = nullptr;
    int32_t sampleOffset = 0;
    /** From construction until the end of the note start: expression values at the offset apply unsmoothed. */
    bool direct = true;
    bool released = false;
};

/** The zone's rows, all made with the matrix, and their evaluation order. Parameters and
    preparation run on the audio thread and allocate nothing; row data comes from the control side. */
class ModulationMatrix final {
public:
    static constexpr int32_t kMaxRows = 32;

    explicit ModulationMatrix(int32_t rowCount = kMaxRows);
    ModulationMatrix(const ModulationMatrix&) = delete;
    ModulationMatrix& operator=(const ModulationMatrix&) = delete;

    int32_t rowCount() const { return rowCount_; }
    /** Whether the row took a value other than its default. */
    bool hasRow(int32_t row) const;
    ModulationMatrixRow& row(int32_t index) { return rows_[index]; }

    /** 1 when applied; 0 for a row outside the matrix or a default value on an unused row. */
    int32_t setRowParameter(int32_t row, int32_t id, double normalized);
    /** Control side. 0 when taken; -1 when refused. */
    int32_t setRowParameterData(int32_t row, int32_t id, const uint8_t* bytes, int32_t count);
    /** Connects source 1 or 2 (`which`) of `row` to a module's output (null: none). */
    void connectModule(int32_t row, int32_t which, ModulationModule* module, int32_t output, bool bipolar);
    /** Re-prepares after changes or a new default smoothing. */
    void update();
    /** The row index at an order position, -1 outside. */
    int32_t activeRow(int32_t position) const;
    int32_t activeCount() const { return activeCount_; }
    /** Clears the destination sums and adds every active row, in order. */
    void evaluate(ModulationVoiceState& voice);
    /** Control side: frees transfer functions the audio thread let go. */
    void collectRetired();

    void setCompatibility(bool on);
    void setQuickControlFinder(const QuickControlFinder* finder);
    bool isSourceUsed(int32_t source) const { return sourceUsed_[source]; }
    bool isDestinationUsed(int32_t destination) const { return destinationUsed_[destination]; }

    /** The rescaled depth of the pitch destinations (and of Cutoff outside compatibility). */
    static float effectiveDepthOf(int32_t destination, float depth, bool compatibility);
    /** The source that destination `d` feeds (a modulator's parameter), or -1. */
    static int32_t sourceFedBy(int32_t destination);

private:
    void prepare();
    void insertInOrder(int32_t rowIndex);

    ModulationMatrixRow rows_[kMaxRows];
    int32_t order_[kMaxRows] = {};
    int32_t rowCount_;
    int32_t activeCount_ = 0;
    std::atomic<bool> dirty_{true};
    bool compatibility_ = false;
    float preparedJump_ = -1.0f;
    float preparedExcess_ = -1.0f;
    const QuickControlFinder* quickControls_ = nullptr;
    bool sourceUsed_[kModulationSourceCount + 1] = {};
    bool destinationUsed_[kModulationDestinationCount] = {};
};

} // namespace Sonvar
