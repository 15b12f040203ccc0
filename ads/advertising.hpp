#pragma once

// The steps both advert components share. Each reads the calling component's own publishing
// flag: publishing mode talks to the service as a live app; test mode asks for test adverts.

#include "host/context.hpp"

namespace ads {

// Publishing mode: initialise the client with the app identifier, then log "dang publish".
// Test mode: nothing.
void start_up(host::Context& context, bool publishing);

// An empty request; in test mode it carries the test device as its only one.
host::AdRequest build_request(const host::Context& context, bool publishing);

}  // namespace ads
