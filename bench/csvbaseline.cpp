/*
 * Parses a CSV export in one pass into columns of doubles and totals what it read. csvBaseline()
 * cuts the blocks into lines and passes them in file order to CsvBaseline::line(), whose phase
 * counter steps over the header rows, sizes the columns from the name row and sends later lines to
 * data(). result() is read once the input has ended.
 */
#include "csvbaseline.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

class CsvBaseline
{
public:
    explicit CsvBaseline(std::int64_t rows)
        : m_rows(rows)
    { }

    void line(const char *begin, const char *end)
    {
        // Stripped here, after a cut line has been joined, so CR and LF may lie in different
        // blocks.
        if (end > begin && end[-1] == '\r')
            --end;
        const bool empty = begin == end;
        switch (m_phase) {
        case 0: // header rows
            if (empty)
                m_phase = 1;
            return;
        case 1: // empty lines, then the name row
            if (!empty) {
                startColumns(begin, end);
                m_phase = 2;
            }
            return;
        case 2: // unit row
            m_phase = 3;
            return;
        case 3: // the skipped line
            m_phase = 4;
            return;
        // Phase 4 is the last one; empty lines among the data are passed over.
        default:
            if (!empty)
                data(begin, end);
        }
    }

    BaselineResult result() const
    {
        BaselineResult r;
        r.records = m_records;
        for (const std::vector<double> &c : m_columns) {
            r.values += std::int64_t(c.size());
            if (!c.empty())
                r.checksum += c.back();
        }
        return r;
    }

private:
    void startColumns(const char *begin, const char *end)
    {
        // There is one more column than commas: a,b,c has two commas and gives 3.
        size_t n = 1;
        for (const char *p = begin; p < end; ++p)
            n += *p == ',';
        m_columns.resize(n);
        for (std::vector<double> &c : m_columns)
            c.reserve(size_t(m_rows));
    }

    void data(const char *p, const char *end)
    {
        ++m_records;
        // p may equal end here: after a trailing comma the last field is empty and is stored as 0.
        // A row with fewer fields adds nothing to the remaining columns, and fields beyond the
        // column count are dropped.
        for (size_t k = 0; k < m_columns.size() && p <= end; ++k) {
            const char *comma = static_cast<const char *>(std::memchr(p, ',', size_t(end - p)));
            const char *fieldEnd = comma ? comma : end;
            const char *a = p, *b = fieldEnd;
            if (a < b && *a == '"')
                ++a;
            if (b > a && b[-1] == '"')
                --b;
            double v = 0;
            // Text and empty fields fail to parse and count as 0, so the column still gets its
            // entry for this row.
            if (std::from_chars(a, b, v).ec != std::errc())
                v = 0;
            m_columns[k].push_back(v);
            if (!comma)
                break;
            p = comma + 1;
        }
    }

    std::int64_t m_rows;
    std::int64_t m_records = 0;
    int m_phase = 0;
    std::vector<std::vector<double>> m_columns;
};

} // namespace

BaselineResult csvBaseline(const QString &path, std::int64_t rows)
{
    std::FILE *f = std::fopen(path.toLocal8Bit().constData(), "rb");
    if (!f)
        return {};
    CsvBaseline parser(rows);
    std::vector<char> block(1u << 20);
    std::string carry; // a line cut by the block's end
    for (;;) {
        const size_t got = std::fread(block.data(), 1, block.size(), f);
        const char *p = block.data();
        const char *end = p + got;
        while (p < end) {
            const char *nl = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)));
            if (!nl) {
                carry.append(p, end);
                break;
            }
            if (!carry.empty()) {
                carry.append(p, nl);
                parser.line(carry.data(), carry.data() + carry.size());
                carry.clear();
            } else {
                parser.line(p, nl);
            }
            p = nl + 1;
        }
        // A short read means the end of the file or an error, and both end the loop.
        if (got < block.size())
            break;
    }
    // A last line without a line feed is still waiting in the carry.
    if (!carry.empty())
        parser.line(carry.data(), carry.data() + carry.size());
    std::fclose(f);
    return parser.result();
}
