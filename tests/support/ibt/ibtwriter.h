#pragma once

#include "plugins/ibt/irsdkdefs.h"

#include <QByteArray>
#include <QString>
#include <QVector>

namespace IbtTest {

// The blocks of an IBT file before serialisation. The header and descriptors hold the
// values a well-formed file would have; a test may change any field (or any block) before
// calling bytes(), which lays the blocks out in a fixed order whatever the fields say:
// header, sub-header, descriptors, session description, records.
struct IbtImage
{
    irsdk_header header {};
    irsdk_diskSubHeader subHeader {};
    QVector<irsdk_varHeader> descriptors;
    QByteArray sessionInfo;
    QByteArray records; // whole records back to back; append or chop bytes to cut one short

    QByteArray bytes() const;
};

// Builds IBT files for tests: variables packed back to back at unaligned offsets, as real
// recordings have them, a session description and zero-filled records set value by value.
class IbtWriter
{
public:
    // Appends a variable after the previous one and returns its index. `type` is an
    // IbtVarType value (any int is accepted, for corrupt files); an unknown type takes
    // 4 bytes per element.
    int addVariable(const QString &name, int type, int count = 1, const QString &unit = {},
        const QString &desc = {});
    int addVariable(const QString &name, IbtVarType type, int count = 1, const QString &unit = {},
        const QString &desc = {})
    {
        return addVariable(name, int(type), count, unit, desc);
    }
    // The session description: the text followed by one NUL, so its last byte is NUL.
    void setSessionInfo(const QByteArray &text);
    // The session description block exactly as given (no NUL added).
    void setSessionInfoBlock(const QByteArray &block);
    // Appends a zero-filled record and returns its index.
    int addRecord();

    // Stores element `element` of variable `var` in record `record`, converted to the
    // variable's type (char and bool take the low byte, int and bitField an int32).
    void setValue(int record, int var, double value, int element = 0);
    // Copies raw bytes into a record at a byte offset.
    void setBytes(int record, int offset, const QByteArray &bytes);

    int recordLength() const { return m_recordLength; }
    int recordCount() const { return m_records.size(); }
    int variableOffset(int var) const { return m_descriptors.at(var).offset; }

    // The file's blocks with consistent header fields, ready to be edited.
    IbtImage image() const;
    // image().bytes().
    QByteArray bytes() const;

    // Width in bytes of one element of the type.
    static int elementWidth(int type);

private:
    QVector<irsdk_varHeader> m_descriptors;
    QVector<QByteArray> m_records;
    QByteArray m_sessionInfo = QByteArray(1, '\0');
    int m_recordLength = 0;
};

// Writes bytes to a file; false on failure.
bool writeFile(const QString &path, const QByteArray &bytes);

} // namespace IbtTest
