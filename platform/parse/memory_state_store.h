#pragma once
// A ParseStateStore in memory only (tests, or a client that must forget
// everything at exit).

#include <QHash>

#include "parse/parse_state_store.h"

namespace parse {

class MemoryStateStore final : public ParseStateStore {
public:
    std::optional<QString> get(const QString& key) const override {
        auto it = values_.constFind(key);
        if (it == values_.constEnd()) return std::nullopt;
        return *it;
    }
    bool set(const QString& key, const QString& value) override {
        values_.insert(key, value);
        return true;
    }
    bool remove(const QString& key) override {
        values_.remove(key);
        return true;
    }

private:
    QHash<QString, QString> values_;
};

}  // namespace parse
