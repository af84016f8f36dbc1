#pragma once

#include "plugins/ibt/irsdkdefs.h"

#include "sdk/value.h"

#include <QMap>
#include <QString>
#include <QVector>

// Fills the player's sample from one record with the work of each variable resolved once per
// file: its type, the offset of its last element, its name and unit, in the map's name order.
// The map of the finished tick is taken back at the tick start and its values overwritten in
// place, so a record costs no node allocation and no reference counting of names or units.
// The plan is resolved again whenever the descriptor array, its length, the record length or
// the name list changes; the descriptors are not changed in place while a file is read.
// An entry's unit is written when the entry is made and whenever its variant comes back with
// another type; a unit alone assigned to the sample from outside between two records is not
// undone (nothing in the import writes one: the lap cutter's own value is handled as such).
class RecordDecoder
{
public:
    using ValueMap = QMap<QString, Lapvane::SDK::Value>;

    // Decodes the record into `values`: the last element of every decodable variable under
    // its name (of equal names the later descriptor wins), an existing entry overwritten.
    void fill(ValueMap &values, const irsdk_header &header, const irsdk_varHeader *descriptors,
        const char *record, const QVector<QString> &names, const QVector<QString> &units);
    // At the tick start: keeps the map of the finished tick for the next fill and leaves
    // `values` empty.
    void recycle(ValueMap &values);
    // Whether the last fill gave a value under this name: a variable it skips (unknown type,
    // no element, elements outside the record) counts as absent.
    bool decodes(const QString &name) const;
    // Changes whenever a fill resolves the variables anew, so a caller can keep what it
    // learnt from decodes() until then.
    int plans() const { return m_plans; }

private:
    // One name of the sample: its key (from the first descriptor of the name) and the
    // descriptor its value and unit come from (the last one, when several share the name).
    // Kept small: the refill reads one per entry and record.
    struct Field
    {
        QString key; // shares its data with the keys of the entries the fill makes
        int offset; // of the last element within the record
        int valueVar;
        quint8 type;
        bool cutterName; // the lap cutter replaces this value after the record is decoded
    };

    void plan(const irsdk_header &header, const irsdk_varHeader *descriptors,
        const QVector<QString> &names);
    bool overwrite(ValueMap &values, const char *record, const QVector<QString> &units) const;

    QVector<Field> m_fields;
    const irsdk_varHeader *m_descriptors = nullptr;
    int m_numVars = -1;
    int m_bufLen = -1;
    int m_names = -1;
    int m_plans = 0;
    ValueMap m_spare;
};
