#pragma once

#include "plugins/ibt/tstringtree.h"

#include <QList>

// A string tree that fills itself from a session description: indentation-based lines of
// sections, list entries and "key: value" pairs. Accepts any text and reports nothing.
class TYamlTree : public TStringTree
{
public:
    TYamlTree();

    // Parses a NUL-terminated Latin-1 text (null counts as empty) and merges its content
    // into this tree. The first line and the text after the last "\n" are never read.
    void setYaml(const char *text);

    // Blanks (U+0020) at the start of the line, plus 1 when the first other character is
    // '-'. When the line holds such a character, listMark becomes whether it is '-';
    // otherwise listMark stays and the result is 0.
    static int countLeadingSpaces(const QString &line, bool &listMark);
    // Whether `line` opens a section: it does not start with '-', is not the last line
    // before `end` (the final part of the text), and the next part is more indented.
    static bool isNewSection(
        const QList<QString>::iterator &line, const QList<QString>::iterator &end);
};
