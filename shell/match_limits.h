#pragma once

constexpr int botSlotCount = 20;
// Humans of one match: two at one keyboard, up to eight on their own machines.
constexpr int localHumans = 2;
constexpr int maxHumans = 8;
