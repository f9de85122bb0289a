// Pools the structure check refuses: each lets any code reach the connections without an owner
// handing them over.
#include <memory>

class TThreadConnectionPool;

TThreadConnectionPool* ConnectionPool = nullptr;
extern TThreadConnectionPool *ConnectionPool;
static TThreadConnectionPool& PoolPadrao = *ConnectionPool;

namespace {

std::unique_ptr<TThreadConnectionPool> g_pool;
thread_local TThreadConnectionPool* pool_da_thread;
std::shared_ptr<TThreadConnectionPool> const pools[2];

}  // namespace
