#pragma once

#include "plugins/ibt/irsdkdefs.h"

#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <vector>

// Reads the blocks of an IBT file in their order with buffered input. Every size and offset
// from the header is checked against the file's size before anything is allocated or read;
// a step that fails leaves the reader's buffers as they were.
class IbtFileReader
{
public:
    IbtFileReader() = default;
    ~IbtFileReader();

    // Opens the file for reading ("rb", name converted with toLocal8Bit).
    bool open(const QString &fileName);
    void close();

    // The 112-byte header, then the 32-byte sub-header, from the start of the file.
    bool readHeader();
    bool readSubHeader();
    // The session description, its last byte set to NUL; fails for a length below 1.
    bool readSessionInfo(std::vector<char> &text);
    // numVars descriptors at varHeaderOffset; fails for a negative count.
    bool readDescriptors();
    // Positions at the first record; false when the header's record area yields no
    // records (bufLen below 1 or above the file size, bufOffset outside the file).
    bool startRecords();
    // Reads the next whole record into the one reused buffer; false at the end.
    bool nextRecord();
    // Whether record `index` (from 0) lies whole inside the file.
    bool holdsRecord(qint64 index) const;

    const irsdk_header &header() const { return m_header; }
    const irsdk_varHeader *descriptors() const { return m_descriptors.data(); }
    const char *record() const { return m_record.data(); }
    qint64 fileSize() const { return m_size; }

private:
    Q_DISABLE_COPY(IbtFileReader)

    // Whether [offset, offset + length) lies inside the file.
    bool holds(qint64 offset, qint64 length) const;
    bool readAt(qint64 offset, void *buffer, qint64 length);
    bool read(void *buffer, qint64 length);
    template <typename T> bool readBlock(qint64 offset, qint64 count, std::vector<T> &block);

    std::vector<char> m_buffer; // the stream's buffer; lives as long as the stream
    std::FILE *m_file = nullptr;
    qint64 m_size = 0;
    irsdk_header m_header {};
    irsdk_diskSubHeader m_subHeader {};
    std::vector<irsdk_varHeader> m_descriptors;
    std::vector<char> m_record;
};
