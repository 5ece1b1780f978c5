#include "reports/EmployeeIndex.h"

#include "reports/LogReader.h"
#include "reports/ReportText.h"

namespace korvale {

namespace {

bool isAscii(std::string_view bytes)
{
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

void lowerAscii(std::string& key)
{
    for (char& c : key)
        c = lowerAscii(c);
}

// The key of the folded index: UTF-8 of the case-folded name. For ASCII, folding is lowering
// A to Z, done here without building a QString.
void foldedKey(const QString& name, std::string& key)
{
    if (IsAscii(name)) {
        key.resize(size_t(name.size()));
        for (qsizetype i = 0; i < name.size(); ++i)
            key[size_t(i)] = lowerAscii(char(name[i].unicode()));
    } else {
        key = name.toCaseFolded().toStdString();
    }
}

// The key of a line's names, "last, first", as the names file joins them.
void joinNames(QByteArrayView lastName, QByteArrayView firstName, std::string& key)
{
    key.assign(lastName.data(), size_t(lastName.size()));
    key += ", ";
    key.append(firstName.data(), size_t(firstName.size()));
}

// joinNames and lowerAscii in one pass over the names, as nearly every line takes them; false,
// with `key` unfinished, when the names hold other letters than ASCII.
bool joinLowered(QByteArrayView lastName, QByteArrayView firstName, std::string& key)
{
    key.resize(size_t(lastName.size() + 2 + firstName.size()));
    char* out = key.data();
    unsigned char letters = 0;
    const auto lowered = [&](QByteArrayView name) {
        for (const char c : name) {
            letters |= static_cast<unsigned char>(c);
            *out++ = lowerAscii(c);
        }
    };
    lowered(lastName);
    *out++ = ',';
    *out++ = ' ';
    lowered(firstName);
    return letters < 0x80;
}

}  // namespace

EmployeeIndex::EmployeeIndex(std::span<const EmployeeRecord> employees, CodePage codePage)
{
    // Both keys of every employee, one after the other, in one block of text, so that a large
    // table costs no allocation a name.
    std::string keys;
    // Grown a name at a time, the text would be copied again and again into fresh memory.
    size_t letters = 0;
    for (const EmployeeRecord& employee : employees)
        letters += size_t(employee.EmpFullName.size());
    keys.reserve(2 * letters);
    std::vector<std::pair<size_t, size_t>> exact(employees.size());
    std::vector<std::pair<size_t, size_t>> folded(employees.size());
    std::string key;
    for (size_t position = 0; position < employees.size(); ++position) {
        const QString& name = employees[position].EmpFullName;
        if (IsAscii(name)) {
            key.resize(size_t(name.size()));
            for (qsizetype i = 0; i < name.size(); ++i)
                key[size_t(i)] = char(name[i].unicode());
        } else {
            key = encodeText(name, codePage).toStdString();
        }
        exact[position] = {keys.size(), key.size()};
        keys += key;
        foldedKey(name, key);
        folded[position] = {keys.size(), key.size()};
        keys += key;
    }
    const std::string_view text(keys);
    // Of two employees whose names differ only in letter case, the first in table order is the
    // one found, by either key: the tables keep the first key added, and a name's exact bytes
    // lead to the employee its folded name finds.
    m_byFoldedName.reserve(employees.size());
    for (size_t position = 0; position < employees.size(); ++position)
        m_byFoldedName.insert(text.substr(folded[position].first, folded[position].second), qint32(position));
    NameTable byExactBytes;
    byExactBytes.reserve(employees.size());
    for (size_t position = 0; position < employees.size(); ++position) {
        const qint32 first = m_byFoldedName.find(text.substr(folded[position].first, folded[position].second));
        byExactBytes.insert(text.substr(exact[position].first, exact[position].second), first);
    }
    // Only the exact bytes that lowering would not lead to the same employee are kept.
    byExactBytes.forEach([&](std::string_view bytes, qint32 position) {
        if (!isAscii(bytes)) {
            m_byCodePageBytes.insert(bytes, position);
            return;
        }
        key.assign(bytes);
        lowerAscii(key);
        if (m_byFoldedName.find(key) != position)
            m_byAsciiSpelling.insert(bytes, position);
    });
}

qint32 EmployeeIndex::findFolded(const QString& fullName, Scratch& scratch) const
{
    foldedKey(fullName, scratch.key);
    return m_byFoldedName.find(scratch.key);
}

qint32 EmployeeIndex::findByName(QByteArrayView lastName, QByteArrayView firstName, const LogReader& reader,
                                 Scratch& scratch) const
{
    joinNames(lastName, firstName, scratch.key);
    return findKey(scratch.key, reader, scratch);
}

qint32 EmployeeIndex::findKey(std::string& key, const LogReader& reader, Scratch& scratch) const
{
    if (isAscii(key)) {
        if (!m_byAsciiSpelling.empty()) {
            const qint32 spelled = m_byAsciiSpelling.find(key);
            if (spelled != NotFound)
                return spelled;
        }
        lowerAscii(key);
        return m_byFoldedName.find(key);
    }
    if (!reader.linesInUtf8()) {
        const qint32 exact = m_byCodePageBytes.find(key);
        if (exact != NotFound)
            return exact;
    }
    // Written in other letters, or in UTF-8 from a UTF-16 log.
    return findFolded(reader.decode(QByteArrayView(key.data(), qsizetype(key.size()))), scratch);
}

void EmployeeIndex::start(QByteArrayView lastName, QByteArrayView firstName, Lookup& lookup) const
{
    // Any other name takes findByName's whole road in finish(), unprepared: such names are rare.
    lookup.lowered = m_byAsciiSpelling.empty() && joinLowered(lastName, firstName, lookup.key);
    if (!lookup.lowered) {
        joinNames(lastName, firstName, lookup.key);
        return;
    }
    lookup.hash = NameTable::hashOf(lookup.key);
    m_byFoldedName.prefetchSlot(lookup.hash);
}

void EmployeeIndex::approach(const Lookup& lookup) const
{
    if (lookup.lowered)
        m_byFoldedName.prefetchKey(lookup.hash);
}

qint32 EmployeeIndex::finish(Lookup& lookup, const LogReader& reader, Scratch& scratch) const
{
    return lookup.lowered ? m_byFoldedName.find(lookup.key, lookup.hash) : findKey(lookup.key, reader, scratch);
}

}  // namespace korvale
