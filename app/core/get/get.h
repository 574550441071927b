#pragma once
// The registry of shared controllers, found by type. A controller is
// registered with a builder (`put`) and built at its first look-up (`find`);
// it then lives for the rest of the process, or until `remove`/`reset`
// (tests). Everything runs on the UI thread.

#include <QString>
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

class Get {
public:
    template <class T>
    using Builder = std::function<std::unique_ptr<T>()>;

    // Registers a lazy builder for T. A second registration replaces the
    // builder and drops an instance already built.
    template <class T>
    static void put(Builder<T> builder) {
        Slot& slot = table()[std::type_index(typeid(T))];
        slot.instance.reset();
        slot.builder = [b = std::move(builder)]() -> std::shared_ptr<void> {
            std::unique_ptr<T> made = b();
            return std::shared_ptr<void>(std::move(made));
        };
    }

    // Registers an instance that already exists.
    template <class T>
    static T* putInstance(std::unique_ptr<T> instance) {
        T* raw = instance.get();
        Slot& slot = table()[std::type_index(typeid(T))];
        slot.builder = nullptr;
        slot.instance = std::shared_ptr<void>(std::move(instance));
        builtOrder().push_back(std::type_index(typeid(T)));
        return raw;
    }

    // The instance of T, built now if needed; nullptr when T was never
    // registered.
    template <class T>
    static T* find() {
        auto it = table().find(std::type_index(typeid(T)));
        if (it == table().end()) return nullptr;
        Slot& slot = it->second;
        if (!slot.instance && slot.builder) {
            slot.instance = slot.builder();
            builtOrder().push_back(std::type_index(typeid(T)));
        }
        return static_cast<T*>(slot.instance.get());
    }

    template <class T>
    static bool isRegistered() {
        return table().count(std::type_index(typeid(T))) > 0;
    }

    template <class T>
    static bool isBuilt() {
        auto it = table().find(std::type_index(typeid(T)));
        return it != table().end() && it->second.instance != nullptr;
    }

    template <class T>
    static void remove() {
        table().erase(std::type_index(typeid(T)));
    }

    // Drops every registration and instance, newest built first (tests).
    static void reset() {
        auto& order = builtOrder();
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
            auto slot = table().find(*it);
            if (slot != table().end()) slot->second.instance.reset();
        }
        order.clear();
        table().clear();
    }

    // Types in the order their instances were built.
    static const std::vector<std::type_index>& buildOrder() { return builtOrder(); }

private:
    struct Slot {
        std::function<std::shared_ptr<void>()> builder;
        std::shared_ptr<void> instance;
    };
    static std::unordered_map<std::type_index, Slot>& table() {
        static std::unordered_map<std::type_index, Slot> s;
        return s;
    }
    static std::vector<std::type_index>& builtOrder() {
        static std::vector<std::type_index> o;
        return o;
    }
};
