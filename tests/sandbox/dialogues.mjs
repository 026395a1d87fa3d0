// Dialogues for comparing the sandbox's engine with the native program: a
// table that meets every case on purpose, and random ones from a seed.

// Each of these meets one thing a learner's dialogue can hold.
export const fixedDialogues = {
  'insert, left-left case': '1 30 y 1 20 y 1 10 n',
  'insert, right-right case': '1 10 y 1 20 y 1 30 n',
  'insert, left-right case': '1 30 y 1 10 y 1 20 n',
  'insert, right-left case': '1 10 y 1 30 y 1 20 n',
  'delete, left-left case': '1 30 y 1 20 y 1 40 y 1 10 y 2 40 n',
  'delete, right-right case': '1 20 y 1 10 y 1 30 y 1 40 y 2 10 n',
  'delete, left-right case': '1 30 y 1 10 y 1 40 y 1 20 y 2 40 n',
  'delete, right-left case': '1 20 y 1 10 y 1 30 y 1 25 y 2 10 n',
  'delete by successor, then every order':
    '1 20 y 1 10 y 1 30 y 1 25 y 1 35 y 2 20 y 4 y 5 y 6 n',
  'delete that repairs twice on the way up':
    '1 50 y 1 25 y 1 75 y 1 10 y 1 30 y 1 60 y 1 80 y 1 5 y 1 27 y 1 55 y 1 1 y 2 80 n',
  'equal values': '1 5 y 1 5 y 1 5 y 1 5 y 2 5 y 3 5 y 4 n',
  'deleting and seeking what is not there': '2 7 y 3 7 y 1 7 y 3 8 y 2 8 n',
  'choices off the menu and unreadable ones': '9 y 0 y -4 y + y 99999999999 y 1 - y 4 n',
  'values at the edges of the range': '1 -2147483648 y 1 2147483647 y 1 0 y 5 n',
  'a value out of range': '1 2147483648 y 4 n',
  'an unreadable value ends the run': '1 5 y 1 x',
  'an unreadable choice ends the run': '1 5 y x',
  'choice 7': '1 5 y 7',
  'input that ends mid-pass': '1 5 y 1',
  'no input at all': '',
  'capital Y goes on, N ends': '1 3 Y 1 4 y 3 4 N',
  'typed on lines': '1\n30\ny\n1\n20\ny\n1\n10\ny\n4\nn\n',
};

// A small generator of numbers from a seed (mulberry32), the same in every
// run and every engine.
function numbers(seed) {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

// Returns a random dialogue of about `passes` passes: insertions, deletions
// and searches over a few values (so that equal values, successors and every
// rotation case come up), traversals, choices off the menu and unreadable
// answers, ended by n, choice 7, the input's end or an unreadable answer.
export function randomDialogue(seed, passes = 40) {
  const random = numbers(seed);
  const pick = (n) => Math.floor(random() * n);
  const spread = [6, 12, 30, 200][pick(4)];
  const value = () => String(pick(spread) - (pick(8) === 0 ? spread : 0));
  const words = [];
  for (let i = 0; i < passes; i += 1) {
    const r = random();
    if (r < 0.42) words.push(`1 ${value()}`);
    else if (r < 0.66) words.push(`2 ${value()}`);
    else if (r < 0.76) words.push(`3 ${value()}`);
    else if (r < 0.86) words.push(String(4 + pick(3)));
    else if (r < 0.9) words.push(['9', '0', '-1', '+', '99999999999'][pick(5)]);
    else if (r < 0.94) words.push(`${1 + pick(3)} ${['-2147483648', '2147483647', '+7', '-'][pick(4)]}`);
    else words.push(`1 ${value()}`);
    words.push(pick(10) === 0 ? 'Y' : 'y');
  }
  words.pop();
  words.push(['n', '7', '', '1 x', 'x', '3'][pick(6)]);
  return words.join(pick(3) === 0 ? '\n' : ' ');
}
