#pragma once

#include <QObject>
#include <QVariant>
#include <map>
#include <vector>

class Control;

// A dictionary keyed by controls. A control that is destroyed leaves it at
// once, so a later control made at the same address is never taken for it.
class ControlDictionary {
public:
    ControlDictionary();
    ~ControlDictionary();
    ControlDictionary(const ControlDictionary&) = delete;
    ControlDictionary& operator=(const ControlDictionary&) = delete;

    bool HasKey(const Control* key) const;
    // The value stored for key, or an invalid QVariant when it has none.
    QVariant Value(const Control* key) const;
    void setValue(Control* key, const QVariant& value);
    void Remove(const Control* key);
    int Count() const { return int(m_entries.size()); }
    // In no particular order.
    std::vector<Control*> Keys() const;

private:
    struct Entry {
        Control* key;
        QVariant value;
        QMetaObject::Connection forget;
    };
    // Owns the connections to the keys' destroyed signals: they end with
    // the dictionary.
    QObject m_context;
    std::map<const Control*, Entry> m_entries;
};
