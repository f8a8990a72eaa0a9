// The records that cross between the shell and the plug-in libraries: sizes and defaults.
#include <gtest/gtest.h>

#include <cstdint>

#include "quarvilib/runtime/ZPAPI_PROCESS_MEMORY.h"
#include "quarvilib/runtime/src/QuarviSoundBuf.h"
#include "quarvilib/scan/sEXT_BUFF.h"

namespace qr = qrQuarviV12_6_0_140;
namespace pm = qr::ZPAPI_PROCESS_MEMORY;

// Both sides of the boundary must agree on these sizes. A field added on one side would change the
// record's size or shift what follows it, and the other side would read the wrong bytes.
TEST(BoundaryRecords, HaveTheirFixedSizes) {
    EXPECT_EQ(sizeof(qr::ProcessMemory::sEXT_BUFF), 48u);
    EXPECT_EQ(sizeof(pm::ExternStruct), 24u);
    EXPECT_EQ(sizeof(pm::BUFFER_HEADER), 56u);
    EXPECT_EQ(sizeof(pm::QuarviSoundBuf), 32u);
    EXPECT_EQ(sizeof(pm::sNativeShellInfo), 160u);
}

TEST(BoundaryRecords, TheShellInformationStartsWithItsDefaults) {
    const pm::sNativeShellInfo info;
    struct Field {
        const char* name;
        // Fields of different integer types are widened to 64 bits so that they fit one table.
        // That keeps an unsigned 0xFFFFFFFF at 4294967295, apart from the -1 that a signed field
        // holds.
        int64_t value;
        int64_t expected;
    };
    const Field fields[] = {{"OffsetInStream", info.OffsetInStream, -1},
                            {"lLoopStartSamp", info.lLoopStartSamp, -1},
                            {"lLoopEndSamp", info.lLoopEndSamp, -1},
                            {"bProcessAlive", info.bProcessAlive, 1},
                            {"ulDeltaSampleOffsetToNextBeat", info.ulDeltaSampleOffsetToNextBeat, 0xFFFFFFFFll},
                            {"ulDeltaSampleOffsetToNextBar", info.ulDeltaSampleOffsetToNextBar, 0xFFFFFFFFll},
                            {"structVersion", info.structVersion, 3},
                            {"lSampleRate", info.lSampleRate, 0},
                            {"lRTMIDIEventsCount", info.lRTMIDIEventsCount, 0}};
    for (const Field& field : fields) EXPECT_EQ(field.value, field.expected) << field.name;
    // The time signature is compared as float, outside the table, because the conversion to an
    // integer there would let 4.5 pass for 4.
    EXPECT_EQ(info.fTimeSig_Numerator, 4.0f);
    EXPECT_EQ(info.fTimeSig_Denominator, 4.0f);
    EXPECT_EQ(info.pRTMIDIEvents, nullptr);
    const pm::QuarviSoundBuf channel;
    EXPECT_EQ(channel.incr, 1);
    EXPECT_EQ(channel.DataType, 1);
    EXPECT_EQ(channel.shellRefCon, 0);
}
