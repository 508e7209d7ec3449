// The socket under churn: closes and reconnects with reads and writes in flight, the main thread
// running frames meanwhile. Run under ThreadSanitizer too (scripts/test).
#include <gtest/gtest.h>

#include "NetSupport.h"

namespace {

using namespace Corvane;
using namespace Corvane::NetTest;

class SocketThreads : public NetFixture {};

TEST_F(SocketThreads, ReconnectsWithTrafficInFlightRaiseOnlyTheirOwnEvents) {
    constexpr int kRounds = 200;
    server.SetEcho(true);
    int sent = 0;
    for (int round = 0; round < kRounds; ++round) {
        // Half the rounds close first; the others reconnect while connected.
        if (round % 2 == 0) net->Close();
        net->GetSocketClient().ConnectServer("127.0.0.1", server.Port());
        ASSERT_TRUE(WaitFor([] { return SocketClient::loggedIn.load(); })) << round;
        server.Push({7, "pushed"});
        for (int k = 0; k < 3; ++k) {
            ByteBuffer b;
            b.WriteMessage(9, std::string(64 * (k + 1), 'w'));
            b.sendTime = ++sent;
            net->SendMessage(b);
        }
        world.Tick();  // dispatches whatever arrived so far, while the I/O thread goes on
    }
    net->Close();
    world.Frames(3);
    // Every connect reached Lua; nothing of a replaced or closed connection raised 102 or 103.
    EXPECT_EQ(Lua("(function() local n = 0 for _, s in ipairs(seen) do if s == '101' then n = n + 1 end end "
                  "return n end)()"),
              std::to_string(kRounds));
    EXPECT_EQ(Lua("(function() for _, s in ipairs(seen) do if s:sub(1, 3) == '102' or s:sub(1, 3) == '103' then "
                  "return s end end return 'none' end)()"),
              "none");
    EXPECT_EQ(Queued(), 0u);
    EXPECT_EQ(net->GetSocketClient().RemainingBytes(), 0);
}

}  // namespace
