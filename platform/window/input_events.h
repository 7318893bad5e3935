// The input layer's side of the event pump (events.cpp), and a reset for tests.
#pragma once

struct SystemEvent;

// Updates the held states, press counts, mouse position and close request from one event.
void HandleInputEvent(const SystemEvent& event);

// Forgets every held state, count, position and close request.
void ResetInputState();
