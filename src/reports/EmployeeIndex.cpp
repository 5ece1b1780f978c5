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

void lowerAscii(std::string& key)
{
    for (char& c : key) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
}

// The key of the folded index: UTF-8 of the case-folded name. For ASCII, folding is lowering
// A to Z, done here without building a QString.
void foldedKey(const QString& name, std::string& key)
{
    if (IsAscii(name)) {
        key.resize(size_t(name.size()));
        for (qsizetype i = 0; i < name.size(); ++i) {
            const char c = char(name[i].unicode());
            key[size_t(i)] = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
        }
    } else {
        key = name.toCaseFolded().toStdString();
    }
}

}  // namespace

EmployeeIndex::EmployeeIndex(const std::vector<EmployeeRecord>& employees, CodePage codePage)
{
    // Both keys of every employee, one after the other; the block never grows once filled, so
    // the views into it stay valid.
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
        exact[position] = {m_keys.size(), key.size()};
        m_keys += key;
        foldedKey(name, key);
        folded[position] = {m_keys.size(), key.size()};
        m_keys += key;
    }
    m_byFoldedName.reserve(employees.size());
    const std::string_view keys(m_keys);
    // Of two employees whose names differ only in letter case, the first in table order is the
    // one found, by either key: try_emplace keeps the first, and a name's exact bytes lead to
    // the employee its folded name finds.
    for (size_t position = 0; position < employees.size(); ++position)
        m_byFoldedName.try_emplace(keys.substr(folded[position].first, folded[position].second), qint32(position));
    Table byExactBytes;
    byExactBytes.reserve(employees.size());
    for (size_t position = 0; position < employees.size(); ++position) {
        const qint32 first = m_byFoldedName.at(keys.substr(folded[position].first, folded[position].second));
        byExactBytes.try_emplace(keys.substr(exact[position].first, exact[position].second), first);
    }
    // Only the exact bytes that lowering would not lead to the same employee are kept.
    for (const auto& [bytes, position] : byExactBytes) {
        if (!isAscii(bytes)) {
            m_byCodePageBytes.emplace(bytes, position);
            continue;
        }
        key.assign(bytes);
        lowerAscii(key);
        const auto lowered = m_byFoldedName.find(std::string_view(key));
        if (lowered == m_byFoldedName.end() || lowered->second != position)
            m_byAsciiSpelling.emplace(bytes, position);
    }
}

qint32 EmployeeIndex::findFolded(const QString& fullName, Scratch& scratch) const
{
    foldedKey(fullName, scratch.key);
    const auto found = m_byFoldedName.find(std::string_view(scratch.key));
    return found == m_byFoldedName.end() ? NotFound : found->second;
}

qint32 EmployeeIndex::findByName(QByteArrayView lastName, QByteArrayView firstName, const LogReader& reader,
                                 Scratch& scratch) const
{
    std::string& key = scratch.key;
    key.assign(lastName.data(), size_t(lastName.size()));
    key += ", ";
    key.append(firstName.data(), size_t(firstName.size()));
    if (isAscii(key)) {
        if (!m_byAsciiSpelling.empty()) {
            const auto spelled = m_byAsciiSpelling.find(std::string_view(key));
            if (spelled != m_byAsciiSpelling.end())
                return spelled->second;
        }
        lowerAscii(key);
        const auto folded = m_byFoldedName.find(std::string_view(key));
        return folded == m_byFoldedName.end() ? NotFound : folded->second;
    }
    if (!reader.linesInUtf8()) {
        const auto exact = m_byCodePageBytes.find(std::string_view(key));
        if (exact != m_byCodePageBytes.end())
            return exact->second;
    }
    // Written in other letters, or in UTF-8 from a UTF-16 log.
    return findFolded(reader.decode(QByteArrayView(key.data(), qsizetype(key.size()))), scratch);
}

}  // namespace korvale
