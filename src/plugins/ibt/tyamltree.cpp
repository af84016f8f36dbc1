/*
 * Turns indented text into tree nodes in one forward pass. setYaml() keeps the open node and the
 * indentation of the last line it handled; a line first climbs to its level, then becomes a list
 * entry, a section or a pair. What tells a section from a pair is the indentation of the line
 * after it. Parsing again merges into nodes that already exist and overwrites values with the same
 * key.
 */
#include "plugins/ibt/tyamltree.h"

namespace {

const QString kSeparator = QStringLiteral(": ");

// First character of the line that is not a blank, or NUL when there is none.
QChar firstNonBlank(const QString &line)
{
    for (QChar c : line) {
        if (c != QLatin1Char(' '))
            return c;
    }
    return QChar();
}

} // namespace

TYamlTree::TYamlTree()
    : TStringTree(nullptr)
{ }

int TYamlTree::countLeadingSpaces(const QString &line, bool &listMark)
{
    int blanks = 0;
    while (blanks < line.size() && line.at(blanks) == QLatin1Char(' '))
        ++blanks;
    if (blanks == line.size())
        return 0;
    listMark = line.at(blanks) == QLatin1Char('-');
    // Counting the dash puts an entry one level above its own keys: " - Id: 4" gives 2 and "
    // Name: x" gives 3.
    return listMark ? blanks + 1 : blanks;
}

bool TYamlTree::isNewSection(
    const QList<QString>::iterator &line, const QList<QString>::iterator &end)
{
    const QList<QString>::iterator next = line + 1;
    if (next == end)
        return false;
    if (firstNonBlank(*line) == QLatin1Char('-'))
        return false;
    bool mark = false;
    const int indentation = countLeadingSpaces(*line, mark);
    return countLeadingSpaces(*next, mark) > indentation;
}

void TYamlTree::setYaml(const char *text)
{
    QStringList parts = QString::fromLatin1(text ? text : "").split(QLatin1Char('\n'));
    // The first and last parts are skipped, so fewer than 3 leave nothing to read.
    if (parts.size() < 3)
        return;

    TStringTree *current = this;
    int level = 0;
    bool listMark = false;
    const QList<QString>::iterator last = parts.end() - 1;
    for (QList<QString>::iterator it = parts.begin() + 1; it != last; ++it) {
        const QString &line = *it;
        if (line.isEmpty())
            continue;

        const int indentation = countLeadingSpaces(line, listMark);
        bool entry = false;
        bool section = false;
        // Climbs one node per column lost: after a key at 3, an entry at 2 goes from the previous
        // entry's node up to the list's node and becomes a sibling.
        if (level > indentation) {
            // Malformed indentation may climb further than the tree is deep: stop at the root.
            for (int i = level - indentation; i > 0 && current->hasParent(); --i)
                current = current->parent();
            entry = listMark;
            section = !entry && isNewSection(it, last);
        } else {
            section = isNewSection(it, last);
            entry = !section && listMark;
        }

        if (entry) {
            // The text after the last separator names the node: "- Id: 4" opens "4", and "Id"
            // itself is not stored.
            current = current->addSub(line.split(kSeparator).last().trimmed());
        } else if (section) {
            QString name = line.trimmed();
            // Removes the final colon, so "Drivers:" becomes "Drivers".
            name.chop(1);
            if (!name.isEmpty())
                current = current->addSub(name);
        } else {
            const QStringList pair = line.split(kSeparator);
            current->set(pair.first().trimmed(), pair.size() >= 2 ? pair.at(1) : QString());
        }
        level = indentation;
    }
}
