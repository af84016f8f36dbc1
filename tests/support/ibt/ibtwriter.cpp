/*
 * Collects variables and records in memory and turns them into the bytes of an IBT file. Adding a
 * variable fixes its offset at the current record length, and setValue() looks that offset up, so
 * the variable and the record have to exist before a value is stored. image() joins the records
 * and works out the header's offsets and lengths from the block sizes. IbtImage::bytes() then lays
 * the blocks out without reading those fields, so an edit made in between reaches the file as it
 * stands.
 */
#include "ibt/ibtwriter.h"

#include <QFile>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace IbtTest {

namespace {

// Copies a text into a fixed field; a text that fills the field gets no NUL.
void copyText(char *field, int width, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    std::memset(field, 0, width);
    // The width counts UTF-8 bytes, not characters, so a cut can fall inside a multi-byte
    // character.
    std::memcpy(field, utf8.constData(), std::min<int>(utf8.size(), width));
}

template <typename T> void put(QByteArray &bytes, int offset, T value)
{
    // memcpy because the offset need not be aligned for T: after a single Bool an int32 sits at
    // offset 1. The offset plus the size of T must lie within bytes.
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

} // namespace

QByteArray IbtImage::bytes() const
{
    QByteArray out;
    out.append(reinterpret_cast<const char *>(&header), sizeof header);
    out.append(reinterpret_cast<const char *>(&subHeader), sizeof subHeader);
    out.append(reinterpret_cast<const char *>(descriptors.constData()),
        descriptors.size() * int(sizeof(irsdk_varHeader)));
    out.append(sessionInfo);
    out.append(records);
    return out;
}

int IbtWriter::elementWidth(int type)
{
    switch (static_cast<IbtVarType>(type)) {
    case IbtVarType::Char:
    case IbtVarType::Bool:
        return 1;
    case IbtVarType::Double:
        return 8;
    default:
        return 4;
    }
}

int IbtWriter::addVariable(
    const QString &name, int type, int count, const QString &unit, const QString &desc)
{
    irsdk_varHeader d {};
    d.type = type;
    d.offset = m_recordLength;
    d.count = count;
    copyText(d.name, sizeof d.name, name);
    copyText(d.desc, sizeof d.desc, desc);
    copyText(d.unit, sizeof d.unit, unit);
    m_descriptors.append(d);

    // A count of 0 or less still takes the room of one element, though the descriptor keeps the
    // count as given. Three floats after one Bool start at offset 1 and bring the record length to
    // 1 + 4 * 3 = 13.
    m_recordLength += elementWidth(type) * std::max(count, 1);
    // Records added earlier grow at the end, so they keep one common length and bufLen holds for
    // them too.
    for (QByteArray &record : m_records)
        record.append(QByteArray(m_recordLength - record.size(), '\0'));
    return m_descriptors.size() - 1;
}

void IbtWriter::setSessionInfo(const QByteArray &text)
{
    m_sessionInfo = text + QByteArray(1, '\0');
}

void IbtWriter::setSessionInfoBlock(const QByteArray &block)
{
    m_sessionInfo = block;
}

int IbtWriter::addRecord()
{
    m_records.append(QByteArray(m_recordLength, '\0'));
    return m_records.size() - 1;
}

void IbtWriter::setValue(int record, int var, double value, int element)
{
    const irsdk_varHeader &d = m_descriptors.at(var);
    QByteArray &bytes = m_records[record];
    const int offset = d.offset + element * elementWidth(d.type);
    switch (static_cast<IbtVarType>(d.type)) {
    case IbtVarType::Char:
    case IbtVarType::Bool:
        // Going through int keeps the low byte, so 255 is stored as FF; converting a double
        // straight to int8 is undefined outside its range.
        put(bytes, offset, static_cast<std::int8_t>(static_cast<int>(value)));
        break;
    case IbtVarType::Float:
        put(bytes, offset, static_cast<float>(value));
        break;
    case IbtVarType::Double:
        put(bytes, offset, value);
        break;
    default:
        // Going through int64 lets a bit field with its top bit set keep its pattern: 2147483648
        // does not fit an int32 but is stored as 80000000 hex.
        put(bytes, offset, static_cast<std::int32_t>(static_cast<std::int64_t>(value)));
        break;
    }
}

void IbtWriter::setBytes(int record, int offset, const QByteArray &bytes)
{
    std::memcpy(m_records[record].data() + offset, bytes.constData(), bytes.size());
}

IbtImage IbtWriter::image() const
{
    IbtImage image;
    image.descriptors = m_descriptors;
    image.sessionInfo = m_sessionInfo;
    for (const QByteArray &record : m_records)
        image.records.append(record);

    // These offsets must follow the order in which IbtImage::bytes() appends the blocks.
    const int descriptorOffset = int(sizeof(irsdk_header) + sizeof(irsdk_diskSubHeader));
    const int sessionOffset
        = descriptorOffset + m_descriptors.size() * int(sizeof(irsdk_varHeader));
    irsdk_header &h = image.header;
    h.ver = 2;
    h.status = 1;
    h.tickRate = 60;
    h.sessionInfoLen = m_sessionInfo.size();
    h.sessionInfoOffset = sessionOffset;
    h.numVars = m_descriptors.size();
    h.varHeaderOffset = descriptorOffset;
    h.numBuf = 1;
    h.bufLen = m_recordLength;
    h.varBuf[0].tickCount = m_records.size();
    h.varBuf[0].bufOffset = sessionOffset + m_sessionInfo.size();
    image.subHeader.sessionRecordCount = m_records.size();
    return image;
}

QByteArray IbtWriter::bytes() const
{
    return image().bytes();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(bytes) == bytes.size();
}

} // namespace IbtTest
