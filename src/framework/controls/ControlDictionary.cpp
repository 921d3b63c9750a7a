/*
 * Maps controls to values by address, pairing each entry with a connection that erases it when its
 * control is destroyed. setValue makes that connection when a key is first stored, and Remove
 * breaks it along with the entry.
 */
#include "framework/controls/ControlDictionary.h"

#include "framework/app/Control.h"

ControlDictionary::ControlDictionary() = default;

ControlDictionary::~ControlDictionary() = default;

bool ControlDictionary::HasKey(const Control* key) const
{
    return m_entries.count(key) != 0;
}

QVariant ControlDictionary::Value(const Control* key) const
{
    auto it = m_entries.find(key);
    return it == m_entries.end() ? QVariant() : it->second.value;
}

void ControlDictionary::setValue(Control* key, const QVariant& value)
{
    if (!key)
        return;
    auto it = m_entries.find(key);
    if (it != m_entries.end()) {
        // The connection made at first insertion still serves; a second one would survive Remove,
        // which knows only the stored one.
        it->second.value = value;
        return;
    }
    Entry entry{key, value, {}};
    // When destroyed fires, the Control part is already gone, so key serves only as an address.
    entry.forget = QObject::connect(key, &QObject::destroyed, &m_context,
                                    [this, key] { m_entries.erase(key); });
    m_entries.emplace(key, std::move(entry));
}

void ControlDictionary::Remove(const Control* key)
{
    auto it = m_entries.find(key);
    if (it == m_entries.end())
        return;
    QObject::disconnect(it->second.forget);
    m_entries.erase(it);
}

std::vector<Control*> ControlDictionary::Keys() const
{
    std::vector<Control*> keys;
    keys.reserve(m_entries.size());
    for (const auto& [address, entry] : m_entries)
        keys.push_back(entry.key);
    return keys;
}
