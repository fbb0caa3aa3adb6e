#pragma once

#include <cstddef>
#include <tuple>
#include <utility>

#include "shell/game_state.h"

template <class Member>
struct GameStateField;
template <class T>
struct GameStateField<T GameState::*> {
    using Type = T;
};

// The GameState's fields named as template arguments, each taken as it is when this is made and put back
// when it goes: objects moved out and back in, numbers copied. Each field is named once.
template <auto... fields>
class KeptFields {
public:
    KeptFields() : kept(std::move(game.*fields)...) {}
    ~KeptFields() { putBack(std::index_sequence_for<decltype(fields)...>{}); }
    KeptFields(const KeptFields&) = delete;
    KeptFields& operator=(const KeptFields&) = delete;

private:
    template <std::size_t... index>
    void putBack(std::index_sequence<index...>) {
        ((game.*fields = std::move(std::get<index>(kept))), ...);
    }

    std::tuple<typename GameStateField<decltype(fields)>::Type...> kept;
};
