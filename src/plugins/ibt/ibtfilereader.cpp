/*
 * Reads a recording through one stdio stream, whose position links the calls. After open(), the
 * header and then the sub-header are read from wherever the stream stands, so they come first and
 * in that order. The session text and the descriptors are found by offsets in the stored header
 * and seek for themselves. startRecords() seeks to the first record and nextRecord() reads on from
 * there, so no other read may come between them.
 */
#include "plugins/ibt/ibtfilereader.h"

#include <sys/types.h>

#include <new>

IbtFileReader::~IbtFileReader()
{
    // Runs before the members are destroyed, so the stream is closed while its buffer still
    // exists.
    close();
}

bool IbtFileReader::open(const QString &fileName)
{
    close();
    m_file = std::fopen(fileName.toLocal8Bit().constData(), "rb");
    if (!m_file)
        return false;
    // Records are small; a large buffer reads the file in few calls.
    m_buffer.resize(size_t(1) << 20);
    // setvbuf() has to come before any other operation on the stream.
    std::setvbuf(m_file, m_buffer.data(), _IOFBF, m_buffer.size());
    // The size bounds every block; a file whose end cannot be found counts as empty.
    if (fseeko(m_file, 0, SEEK_END) == 0) {
        const off_t end = ftello(m_file);
        m_size = end > 0 ? qint64(end) : 0;
    }
    // Finding the end moved the position, and readHeader() reads from the current one.
    std::rewind(m_file);
    return true;
}

void IbtFileReader::close()
{
    if (m_file)
        std::fclose(m_file);
    m_file = nullptr;
    m_size = 0;
}

bool IbtFileReader::readHeader()
{
    return read(&m_header, sizeof m_header);
}

bool IbtFileReader::readSubHeader()
{
    return read(&m_subHeader, sizeof m_subHeader);
}

bool IbtFileReader::readSessionInfo(std::vector<char> &text)
{
    if (m_header.sessionInfoLen < 1
        || !readBlock(m_header.sessionInfoOffset, m_header.sessionInfoLen, text))
        return false;
    text.back() = '\0';
    return true;
}

bool IbtFileReader::readDescriptors()
{
    return readBlock(m_header.varHeaderOffset, m_header.numVars, m_descriptors);
}

bool IbtFileReader::startRecords()
{
    const qint64 offset = m_header.varBuf[0].bufOffset;
    const qint64 length = m_header.bufLen;
    if (length < 1 || length > m_size || !holds(offset, 0) || !m_file
        || fseeko(m_file, off_t(offset), SEEK_SET) != 0)
        return false;
    try {
        m_record.resize(size_t(length));
    } catch (const std::bad_alloc &) {
        return false;
    }
    return true;
}

bool IbtFileReader::nextRecord()
{
    // Without the check for an empty buffer, a read of zero bytes would count as a success and the
    // records would never end.
    return !m_record.empty() && read(m_record.data(), qint64(m_record.size()));
}

bool IbtFileReader::holdsRecord(qint64 index) const
{
    // With 1000 bytes, offset 400 and length 250, 600 / 250 gives 2: records 0 and 1 are whole,
    // the last 100 bytes are no record.
    const qint64 offset = m_header.varBuf[0].bufOffset;
    const qint64 length = m_header.bufLen;
    // Divided rather than multiplied, so no index can overflow.
    return length >= 1 && index >= 0 && holds(offset, 0) && index < (m_size - offset) / length;
}

bool IbtFileReader::holds(qint64 offset, qint64 length) const
{
    // Subtracting once offset <= m_size is known avoids the overflow that offset + length could
    // have.
    return offset >= 0 && length >= 0 && offset <= m_size && length <= m_size - offset;
}

bool IbtFileReader::read(void *buffer, qint64 length)
{
    return m_file && std::fread(buffer, 1, size_t(length), m_file) == size_t(length);
}

bool IbtFileReader::readAt(qint64 offset, void *buffer, qint64 length)
{
    return m_file && fseeko(m_file, off_t(offset), SEEK_SET) == 0 && read(buffer, length);
}

template <typename T>
bool IbtFileReader::readBlock(qint64 offset, qint64 count, std::vector<T> &block)
{
    const qint64 bytes = count * qint64(sizeof(T));
    if (count < 0 || !holds(offset, bytes))
        return false;
    std::vector<T> read;
    try {
        read.resize(size_t(count));
    } catch (const std::bad_alloc &) {
        return false;
    }
    if (!readAt(offset, read.data(), bytes))
        return false;
    block.swap(read);
    return true;
}
