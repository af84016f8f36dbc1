#pragma once

#include <cstdint>

// On-disk structures of an IBT telemetry file. All integers are little-endian; the
// structures are read straight from the file, so their sizes are fixed.

// Value type of a variable, as stored in irsdk_varHeader::type.
enum class IbtVarType : int
{
    Char = 0, // one signed byte, whatever the count
    Bool = 1,
    Int = 2,
    BitField = 3,
    Float = 4,
    Double = 5,
};

// Location of one record buffer; only bufOffset of the first is used.
struct irsdk_varBuf
{
    int tickCount;
    int bufOffset; // file offset of the first record
    int pad[2];
};

// File header at offset 0.
struct irsdk_header
{
    int ver;
    int status;
    int tickRate;
    int sessionInfoUpdate;
    int sessionInfoLen; // bytes of the session description
    int sessionInfoOffset; // file offset of the session description
    int numVars; // number of variable descriptors
    int varHeaderOffset; // file offset of the first descriptor
    int numBuf;
    int bufLen; // bytes of one record
    int pad1[2];
    irsdk_varBuf varBuf[4];
};

// Sub-header straight after the header; read whole, not used.
struct irsdk_diskSubHeader
{
    std::int64_t sessionStartDate;
    double sessionStartTime;
    double sessionEndTime;
    int sessionLapCount;
    int sessionRecordCount;
};

// One variable descriptor. Texts end at their first NUL or at the end of their field.
struct irsdk_varHeader
{
    int type; // IbtVarType
    int offset; // byte offset of element 0 within a record
    int count; // number of elements
    char countAsTime;
    char pad[3];
    char name[32];
    char desc[64];
    char unit[32];
};

// Message type of the live API's broadcast call; the stubs never look at it.
enum irsdk_BroadcastMsg : int
{
};

static_assert(sizeof(irsdk_varBuf) == 16, "irsdk_varBuf is 16 bytes on disk");
static_assert(sizeof(irsdk_header) == 112, "irsdk_header is 112 bytes on disk");
static_assert(sizeof(irsdk_diskSubHeader) == 32, "irsdk_diskSubHeader is 32 bytes on disk");
static_assert(sizeof(irsdk_varHeader) == 144, "irsdk_varHeader is 144 bytes on disk");
