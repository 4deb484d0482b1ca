// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A page's script object as the core calls it: by the names in one list that both sides go by.
// Each call names its method through CallName, which the compiler checks against the list; the
// script checks at start-up that its object has exactly these methods (checkCalls in
// controls.js, given the list by CallNames).

#include <emscripten/val.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

namespace web {

template <const auto& List>
class CallName {
public:
    // Evaluated by the compiler: a name missing from the list does not compile.
    consteval CallName(const char* name) : name_(name)
    {
        if (std::find(List.begin(), List.end(), std::string_view(name)) == List.end())
            throw "not one of the page's calls";
    }
    const char* Name() const noexcept { return name_; }

private:
    const char* name_;
};

template <const auto& List>
class PageObject {
public:
    explicit PageObject(emscripten::val object) : object_(std::move(object)) {}

    template <class Result = void, class... Args>
    Result Call(CallName<List> method, Args&&... args) const
    {
        return object_.call<Result>(method.Name(), std::forward<Args>(args)...);
    }

private:
    emscripten::val object_;
};

// The list as the script checks its object against it.
template <const auto& List>
emscripten::val CallNames()
{
    emscripten::val names = emscripten::val::array();
    for (const std::string_view name : List)
        names.call<void>("push", std::string(name));
    return names;
}

} // namespace web
