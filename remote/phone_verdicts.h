// What the server does with a phone, decided without sockets: whether a new WebSocket is
// kept, how a refused hello is told and whether a set is written. The server only carries
// the verdicts out (answers, closes, counts and logs). The hello itself is judged by
// hello_judge (access_rules.h), the requests before it by judge_request (http_request.h).
#pragma once

#include <cstdint>
#include <optional>

#include "remote/access_rules.h"
#include "remote/mix_faders.h"
#include "remote/mixes.h"

namespace vorante {

// At most this many phones at once.
constexpr int max_phones = 32;

// A WebSocket just opened: kept until it says its hello, or turned away.
enum class socket_verdict {
  keep,
  foreign_page,     // opened by another site's page: only the remote's own page may talk to the console
  too_many_phones,  // max_phones are connected already
};
// `phones` counts the open WebSockets, this one among them.
socket_verdict judge_socket(bool foreign_origin, int phones);

// How a refused hello is told: a code the page acts on and the words the musician reads.
struct hello_refusal {
  const char* code;    // "wrong_code", "no_such_mix", "mix_off", "wait"
  const char* reason;  // "wrong code", ...
};
// For each verdict but welcome (which is no refusal: it says nothing).
std::optional<hello_refusal> refusal_of(hello_verdict verdict);

// A set from a phone: written, or refused for one reason.
enum class set_verdict { write, no_welcome, not_allowed, console_unreachable, not_a_fader };
struct set_judgement {
  set_verdict verdict = set_verdict::no_welcome;
  std::optional<mix_fader> fader;  // what is written, for write
};
// `mix` is the mix the phone was welcomed to (0: none), `access` that mix's, `console_live`
// whether the phones are told the console is reachable; `param` is what the set names.
set_judgement judge_set(int mix, mix_access access, bool console_live, unsigned param);
// Why a set was refused, for the log.
const char* set_refusal_text(set_verdict verdict);

}  // namespace vorante
