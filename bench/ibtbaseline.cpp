/*
 * Reads a binary recording with plain stdio and widens its values to double, one vector per
 * variable. ibtBaseline() takes the layout from the header and the descriptors, turns the usable
 * descriptors into a list of plans, then walks the records in blocks and lets the plans pull out
 * the fields.
 */
#include "ibtbaseline.h"

#include "plugins/ibt/irsdkdefs.h"

#include <cstdio>
#include <cstring>

namespace {

struct Plan
{
    int type;
    int offset;
    int count;
    // Points into `columns`, which must keep its size once the plans are made.
    std::vector<double> *out;
};

// The fields need not be aligned in the record, so the bytes are copied instead of read through a
// cast pointer.
template <typename T> T load(const char *p)
{
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

int widthOf(int type)
{
    return type <= 1 ? 1 : type == 5 ? 8 : 4;
}

} // namespace

BaselineResult ibtBaseline(const QString &path)
{
    BaselineResult result;
    std::FILE *f = std::fopen(path.toLocal8Bit().constData(), "rb");
    if (!f)
        return result;
    irsdk_header header {};
    std::vector<irsdk_varHeader> descriptors;
    if (std::fread(&header, sizeof header, 1, f) == 1 && header.numVars > 0 && header.bufLen > 0
        && std::fseek(f, header.varHeaderOffset, SEEK_SET) == 0) {
        descriptors.resize(size_t(header.numVars));
        if (std::fread(descriptors.data(), sizeof(irsdk_varHeader), descriptors.size(), f)
            != descriptors.size())
            descriptors.clear();
    }
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    // Integer division drops a partial record at the end: 10500 data bytes with records of 1000
    // give 10.
    const std::int64_t records
        = descriptors.empty() ? 0 : (size - header.varBuf[0].bufOffset) / header.bufLen;

    std::vector<std::vector<double>> columns(descriptors.size());
    std::vector<Plan> plans;
    for (size_t i = 0; i < descriptors.size(); ++i) {
        const irsdk_varHeader &d = descriptors[i];
        // Type 0 is read as one byte, whatever count it declares.
        const int count = d.type == 0 ? 1 : d.count;
        // A descriptor that would reach past the record is left out; its column stays empty and
        // adds nothing to the totals.
        if (d.type < 0 || d.type > 5 || count < 1 || d.offset < 0
            || d.offset + count * widthOf(d.type) > header.bufLen)
            continue;
        // An array variable puts its values one after another in a single column, so six values a
        // record need six times the room.
        columns[i].reserve(size_t(records * count));
        plans.push_back({ d.type, d.offset, count, &columns[i] });
    }

    const size_t perBlock = std::max<size_t>(1, (1u << 20) / size_t(header.bufLen));
    std::vector<char> block(perBlock * size_t(header.bufLen));
    std::fseek(f, header.varBuf[0].bufOffset, SEEK_SET);
    for (;;) {
        // fread counts whole records, so one cut off at the end of the file is not decoded.
        const size_t got = std::fread(block.data(), size_t(header.bufLen), perBlock, f);
        for (size_t r = 0; r < got; ++r) {
            const char *record = block.data() + r * size_t(header.bufLen);
            for (const Plan &p : plans) {
                const char *e = record + p.offset;
                for (int k = 0; k < p.count; ++k) {
                    switch (p.type) {
                    case 0:
                        p.out->push_back(load<std::int8_t>(e));
                        e += 1;
                        break;
                    case 1:
                        p.out->push_back(*e != 0);
                        e += 1;
                        break;
                    case 2:
                    case 3:
                        p.out->push_back(load<std::int32_t>(e));
                        e += 4;
                        break;
                    case 4:
                        p.out->push_back(load<float>(e));
                        e += 4;
                        break;
                    default:
                        p.out->push_back(load<double>(e));
                        e += 8;
                        break;
                    }
                }
            }
        }
        result.records += std::int64_t(got);
        if (got < perBlock)
            break;
    }
    std::fclose(f);
    // The last value of a column goes into the checksum; an empty column is skipped because back()
    // needs an element.
    for (const std::vector<double> &c : columns) {
        result.values += std::int64_t(c.size());
        if (!c.empty())
            result.checksum += c.back();
    }
    return result;
}
