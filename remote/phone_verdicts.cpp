#include "remote/phone_verdicts.h"

namespace vorante {

socket_verdict judge_socket(bool foreign_origin, int phones) {
  if (foreign_origin) return socket_verdict::foreign_page;
  if (phones > max_phones) return socket_verdict::too_many_phones;
  return socket_verdict::keep;
}

std::optional<hello_refusal> refusal_of(hello_verdict verdict) {
  switch (verdict) {
    case hello_verdict::welcome: return std::nullopt;
    case hello_verdict::wrong_code: return hello_refusal{"wrong_code", "wrong code"};
    case hello_verdict::no_such_mix: return hello_refusal{"no_such_mix", "no such mix"};
    case hello_verdict::mix_off: return hello_refusal{"mix_off", "this mix is off"};
    case hello_verdict::wait: return hello_refusal{"wait", "too many wrong codes, wait a minute"};
  }
  return std::nullopt;
}

set_judgement judge_set(int mix, mix_access access, bool console_live, unsigned param) {
  // In this order: a phone without a welcome learns nothing of any mix, and one on a mix it
  // may not move learns nothing of the console.
  if (mix == 0) return {set_verdict::no_welcome, std::nullopt};
  if (access != mix_access::allowed) return {set_verdict::not_allowed, std::nullopt};
  // Until the console's values are read (and while it is not heard), a move would be made
  // against values nobody has seen: the phone's faders are off, and so is this.
  if (!console_live) return {set_verdict::console_unreachable, std::nullopt};
  std::optional<mix_fader> f = mix_fader_of(mix, param);
  if (!f) return {set_verdict::not_a_fader, std::nullopt};
  return {set_verdict::write, f};
}

const char* set_refusal_text(set_verdict verdict) {
  switch (verdict) {
    case set_verdict::write: return "";
    case set_verdict::no_welcome: return "no welcome";
    case set_verdict::not_allowed: return "the mix is read-only";
    case set_verdict::console_unreachable: return "the console is not reachable";
    case set_verdict::not_a_fader: return "not a fader of its mix";
  }
  return "";
}

}  // namespace vorante
