#pragma once
// The registry of shared objects, found by type: the only way to reach a
// shared controller or manager. An object is registered with a builder
// (`put`) and built at its first look-up; it then lives for the rest of the
// process, or until `remove`/`reset` (tests). Start-up registers the shared
// ones; a screen registers the controller it owns. Everything runs on the UI
// thread.
//
//   Get::put<StorageController>(...);          // start-up's wiring
//   StorageController& s = Get::require<StorageController>();  // must exist
//   if (auto* t = Get::find<TomatoController>()) ...           // may be absent

#include <QByteArray>
#include <cstdlib>
#include <cxxabi.h>
#include <functional>
#include <memory>
#include <type_traits>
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
        slot.resolve = nullptr;
        slot.builder = [b = std::move(builder)]() -> std::shared_ptr<void> {
            std::unique_ptr<T> made = b();
            return std::shared_ptr<void>(std::move(made));
        };
    }

    // Registers a lazy builder that makes a T with its default constructor.
    template <class T>
    static void put() {
        put<T>([] { return std::make_unique<T>(); });
    }

    // Registers T's default builder when T is not registered yet: a screen
    // that owns its controller uses the registered one, or brings its own.
    template <class T>
    static void putIfAbsent() {
        if (!isRegistered<T>()) put<T>();
    }

    // Makes `Interface` find the registered `Impl` (built at the first
    // look-up of either): a lower layer reaches a higher one's object
    // through an interface of its own.
    template <class Interface, class Impl>
    static void alias() {
        static_assert(std::is_base_of_v<Interface, Impl>, "Impl must implement Interface");
        Slot& slot = table()[std::type_index(typeid(Interface))];
        slot.instance.reset();
        slot.builder = nullptr;
        slot.resolve = []() -> void* { return static_cast<Interface*>(find<Impl>()); };
    }

    // Registers an instance that already exists.
    template <class T>
    static T* putInstance(std::unique_ptr<T> instance) {
        T* raw = instance.get();
        Slot& slot = table()[std::type_index(typeid(T))];
        slot.builder = nullptr;
        slot.resolve = nullptr;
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
        if (slot.resolve) return static_cast<T*>(slot.resolve());
        if (!slot.instance && slot.builder) {
            slot.instance = slot.builder();
            builtOrder().push_back(std::type_index(typeid(T)));
        }
        return static_cast<T*>(slot.instance.get());
    }

    // The instance of T, built now if needed. T must be registered: a missing
    // one is a wiring fault, and the process stops naming the type.
    template <class T>
    static T& require() {
        if (T* found = find<T>()) return *found;
        missing(typeid(T));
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
    // An object that looks another up while it goes finds it still there
    // when it was built earlier, and nothing otherwise: nothing is built
    // while the registry is being emptied (a copy made then would start
    // against what is already gone).
    static void reset() {
        for (auto& [type, slot] : table()) slot.builder = nullptr;
        std::vector<std::type_index> order;
        order.swap(builtOrder());
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
            auto slot = table().find(*it);
            if (slot != table().end()) slot->second.instance.reset();
        }
        table().clear();
        builtOrder().clear();
    }

    // Types in the order their instances were built.
    static const std::vector<std::type_index>& buildOrder() { return builtOrder(); }

private:
    [[noreturn]] static void missing(const std::type_info& type) {
        int status = 0;
        char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
        const QByteArray text = status == 0 && name ? QByteArray(name) : QByteArray(type.name());
        std::free(name);
        qFatal("%s is looked up but was never registered; start-up or the screen owning it registers it",
               text.constData());
        std::abort();
    }

    struct Slot {
        std::function<std::shared_ptr<void>()> builder;
        std::shared_ptr<void> instance;
        // Set for an alias: finds the implementing object.
        std::function<void*()> resolve;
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
