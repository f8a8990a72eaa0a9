#pragma once

#include <memory>

#include "brimvale/sdk/Kmx.h"
#include "brimvale/sdk/kmx/LightObject.h"
#include "brimvale/sdk/host/IParamValueQueue.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

/** The changes of one parameter in a block: (sample offset, normalized value) points in
    ascending order of offset, no two at one offset. Room for kReservedPoints lies inside the
    queue, so that a pool's queues need no allocation of their own; more points move to a block
    twice as large. */
class ParameterValueQueue final : public LightObject<IParamValueQueue> {
public:
    static constexpr int32_t kReservedPoints = 5;
    static constexpr ParamId kNoParameter = ParamId(-1);

    explicit ParameterValueQueue(ParamId id = kNoParameter);
    /** For queues held in an array (a pool's block); a queue made alone ends through release. */
    ~ParameterValueQueue() override = default;

    ParamId parameterId() override { return id_; }
    int32_t pointCount() override { return count_; }
    tresult point(int32_t index, int32_t& sampleOffset, ParamValue& value) override;
    /** Audio thread. Allocates nothing while the queue holds fewer points than it has room for. */
    tresult addPoint(int32_t sampleOffset, ParamValue value, int32_t& index) override;

    /** Audio thread. Takes the queue for another parameter: new id, no points. */
    void reuseFor(ParamId id);

private:
    struct Point {
        ParamValue value;
        int32_t sampleOffset;
    };

    /** Audio thread beyond the room only. Twice the room, the points kept. */
    void grow();

    ParamId id_;
    int32_t count_ = 0;
    int32_t room_ = kReservedPoints;
    Point reserved_[kReservedPoints];
    std::unique_ptr<Point[]> grown_;
    Point* points_ = reserved_;
};

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
