// A TCP port on 127.0.0.1 that nobody listens on, for servers the tests start themselves.
#pragma once

namespace tessaran::testing {

//! A port the kernel just handed out for 127.0.0.1 and released again; throws when none is free.
int FreeTcpPort();

}  // namespace tessaran::testing
