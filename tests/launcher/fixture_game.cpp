// Stands in for the game and the chat tool in launch tests: started without
// arguments, it runs until it is killed, at most a minute.

#include <chrono>
#include <thread>

int main() {
    std::this_thread::sleep_for(std::chrono::minutes(1));
}
