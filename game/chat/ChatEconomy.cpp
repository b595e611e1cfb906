#include "game/chat/ChatEconomy.h"

#include <fmt/format.h>

#include <limits>
#include <map>
#include <queue>
#include <tuple>
#include <utility>

#include "game/chat/SwoonixChatScript.h"
#include "game/shared/Currency.h"
#include "game/shared/PriceText.h"

namespace {

// (file, step); a step past the file's last is the file's end.
using Node = std::pair<int, int>;
// Diamonds, then coins: what "cheaper" means. 64 bits: sums of authored prices cannot overflow.
using Weight = std::pair<long long, long long>;

Weight Of(const std::string& price) {
  if (price.empty()) return {0, 0};
  PriceText parsed = PriceText::Parse(price);
  if (!parsed.valid) return {0, 0};
  return parsed.currency == Currency::Diamond ? Weight{parsed.amount, 0} : Weight{0, parsed.amount};
}

struct Edge {
  Node to;
  Weight cost;
  std::string paid;  // "file:line: price" when cost is not zero
};

}  // namespace

ChatEconomy::Result ChatEconomy::CheapestPath(const SwoonixChatLibrary& library) {
  Result result;
  const std::vector<ChatEpisode>& files = library.chatData();
  if (files.empty()) return result;
  auto indexOf = [&](const ChatEpisode* episode) {
    for (size_t i = 0; i < files.size(); ++i)
      if (&files[i] == episode) return static_cast<int>(i);
    return -1;
  };

  // Each file's commands, read once; a step is read whole only when the search reaches it (at
  // most once: a read step holds far more than its command, and a long chat has many).
  std::vector<std::vector<ChatCommand>> commands(files.size());
  for (size_t f = 0; f < files.size(); ++f) {
    commands[f].reserve(static_cast<size_t>(files[f].StepCount()));
    for (int i = 0; i < files[f].StepCount(); ++i)
      commands[f].push_back(SwoonixChatScript::ReadStep(files[f].fixedConversationStep[static_cast<size_t>(i)], i,
                                                        library.characterID())
                                .command);
  }

  // Where a node leads, or the ending it is (empty when it leads on).
  auto expand = [&](Node node, std::vector<Edge>& out) -> std::string {
    auto [f, s] = node;
    const std::vector<ChatCommand>& file = commands[static_cast<size_t>(f)];
    if (s >= static_cast<int>(file.size())) return "end";
    const ChatEpisode& episode = files[static_cast<size_t>(f)];
    const ChatStep step = SwoonixChatScript::ReadStep(episode.fixedConversationStep[static_cast<size_t>(s)], s,
                                                      library.characterID(), episode.Where(s));
    auto jump = [&](const std::string& key, int otherwise) {
      int label = key.empty() ? -1 : episode.LabelStep(key);
      return label >= 0 ? label + 1 : otherwise;
    };
    switch (step.command) {
      case ChatCommand::SetEndChat:
        return step.result == "success" ? "success" : step.result == "failed" ? "failed" : "end";
      case ChatCommand::SetNextEpisode: {
        int next = indexOf(library.SearchEpisode(step.nextEpisode));
        // A missing next file restarts this one: the story goes no further.
        if (next < 0) return "end";
        out.push_back({{next, 0}, {0, 0}, ""});
        return "";
      }
      case ChatCommand::Goto:
        out.push_back({{f, jump(step.gotoKey, s + 1)}, {0, 0}, ""});
        return "";
      case ChatCommand::SpawnChatBtn: {
        Weight cost = Of(step.price);
        out.push_back({{f, s + 1}, cost, cost == Weight{0, 0} ? "" : fmt::format("{}: {}", step.where, step.price)});
        return "";
      }
      case ChatCommand::SpawnChoice: {
        // The answer takes effect at the "loadoption" after it.
        int load = -1;
        for (int i = s + 1; i < static_cast<int>(file.size()); ++i) {
          if (file[static_cast<size_t>(i)] == ChatCommand::LoadOption) {
            load = i;
            break;
          }
          if (file[static_cast<size_t>(i)] == ChatCommand::SpawnChoice) break;
        }
        for (const ChatChoiceOption& o : step.options) {
          Weight cost = Of(o.price);
          int to = load < 0 ? s + 1 : jump(o.key, load + 1);
          out.push_back({{f, to}, cost, cost == Weight{0, 0} ? "" : fmt::format("{}: {}", step.where, o.price)});
        }
        if (step.options.empty()) out.push_back({{f, s + 1}, {0, 0}, ""});
        return "";
      }
      default:
        // Cooldowns are waited out, pictures and voice notes left locked.
        out.push_back({{f, s + 1}, {0, 0}, ""});
        return "";
    }
  };

  std::map<Node, Weight> best;
  std::map<Node, std::pair<Node, std::string>> from;
  std::map<std::string, std::pair<Weight, Node>> endings;
  using Entry = std::tuple<Weight, Node>;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
  const Node start{0, 0};
  best[start] = {0, 0};
  open.push({{0, 0}, start});
  std::vector<Edge> edges;
  while (!open.empty()) {
    auto [weight, node] = open.top();
    open.pop();
    if (best[node] < weight) continue;
    edges.clear();
    std::string ending = expand(node, edges);
    if (!ending.empty()) {
      endings.try_emplace(ending, weight, node);
      continue;
    }
    for (const Edge& e : edges) {
      Weight w{weight.first + e.cost.first, weight.second + e.cost.second};
      auto it = best.find(e.to);
      if (it != best.end() && !(w < it->second)) continue;
      best[e.to] = w;
      from[e.to] = {node, e.paid};
      open.push({w, e.to});
    }
  }

  const std::pair<Weight, Node>* chosen = nullptr;
  for (const char* ending : {"success", "end", "failed"}) {
    auto it = endings.find(ending);
    if (it == endings.end()) continue;
    chosen = &it->second;
    result.ending = ending;
    break;
  }
  if (!chosen) return result;
  result.finishes = true;
  constexpr long long Cap = std::numeric_limits<int>::max();
  result.cost.diamonds = static_cast<int>(std::min(chosen->first.first, Cap));
  result.cost.coins = static_cast<int>(std::min(chosen->first.second, Cap));
  for (Node n = chosen->second; n != start;) {
    const auto& [previous, paid] = from.at(n);
    if (!paid.empty()) result.payments.insert(result.payments.begin(), paid);
    n = previous;
  }
  return result;
}
