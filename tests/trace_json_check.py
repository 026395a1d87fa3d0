#!/usr/bin/env python3
"""Checks avl --trace=json on seeded random lessons: every line parses, every
tree is a search tree whose balance factors are those of its shape, the tree
after each insertion and deletion is the one a model of the tree's rules
builds (values, shape and stored heights), and the facts are the repairs the
model makes: each node out of balance with its factor and case, and the
rotations that case takes. Usage: trace_json_check.py AVL_BINARY"""
import json
import random
import subprocess
import sys


class Node:
    def __init__(self, value):
        self.value, self.left, self.right, self.ht = value, None, None, 0


def ht(n):
    return -1 if n is None else n.ht


def refresh(n):
    n.ht = 1 + max(ht(n.left), ht(n.right))


def balance(n):
    return ht(n.left) - ht(n.right)


def turn_left(x):
    y = x.right
    x.right, y.left = y.left, x
    refresh(x)
    refresh(y)
    return y


def turn_right(x):
    y = x.left
    x.left, y.right = y.right, x
    refresh(x)
    refresh(y)
    return y


def repair(n, case, repairs):
    """Rotates `n` for `case`, noting the repair and its rotations."""
    repairs.append((n.value, balance(n), case))
    if case == "LR":
        n.left = turn_left(n.left)
    if case == "RL":
        n.right = turn_right(n.right)
    return turn_right(n) if case[0] == "L" else turn_left(n)


def insert(n, v, repairs):
    if n is None:
        return Node(v)
    if n.value < v:
        n.right = insert(n.right, v, repairs)
    else:  # equal values go left
        n.left = insert(n.left, v, repairs)
    refresh(n)
    if balance(n) == 2:
        return repair(n, "LL" if v <= n.left.value else "LR", repairs)
    if balance(n) == -2:
        return repair(n, "RL" if v <= n.right.value else "RR", repairs)
    return n


def delete(n, v, repairs):
    if n is None:
        return None
    if n.value < v:
        n.right = delete(n.right, v, repairs)
    elif n.value > v:
        n.left = delete(n.left, v, repairs)
    elif n.right is not None:
        s = n.right
        while s.left is not None:
            s = s.left
        n.value = s.value
        n.right = delete(n.right, s.value, repairs)  # by value, as the tree does
    else:
        return n.left
    refresh(n)
    if balance(n) == 2:
        return repair(n, "LR" if balance(n.left) < 0 else "LL", repairs)
    if balance(n) == -2:
        return repair(n, "RL" if balance(n.right) > 0 else "RR", repairs)
    return n


def shape_of(n):
    """The model's tree as nested (value, stored height, left, right)."""
    return None if n is None else (n.value, n.ht, shape_of(n.left), shape_of(n.right))


def same_tree(shown, model, stale_allowed):
    """Compares values and shape, and stored heights: equal, or, where
    `stale_allowed`, not yet lowered to the model's."""
    if shown is None or model is None:
        return shown is None and model is None
    heights = shown[1] == model[1] or (stale_allowed and shown[1] > model[1])
    return (shown[0] == model[0] and heights and same_tree(shown[2], model[2], stale_allowed)
            and same_tree(shown[3], model[3], stale_allowed))


def orders(n, which):
    if n is None:
        return []
    left, right = orders(n.left, which), orders(n.right, which)
    return {"inorder": left + [n.value] + right, "preorder": [n.value] + left + right,
            "postorder": left + right + [n.value]}[which]


class Fault(Exception):
    pass


def check(condition, what):
    if not condition:
        raise Fault(what)


def tree_of(record):
    """Checks a record's tree; returns it as nested tuples like shape_of()."""
    tree = record["tree"]
    nodes = {entry["id"]: entry for entry in tree["nodes"]}
    check(len(nodes) == len(tree["nodes"]), "an id given twice")

    def build(node_id, low, high):
        if node_id is None:
            return None, 0
        n = nodes[node_id]
        check(low is None or low <= n["value"], "out of order")
        check(high is None or n["value"] <= high, "out of order")
        left, lh = build(n["left"], low, n["value"])
        right, rh = build(n["right"], n["value"], high)
        check(n["bf"] == lh - rh, "a balance factor not of the shape shown")
        check(n["height_levels"] == 1 + max(lh, rh), "a height in levels not of the shape shown")
        check((n["mark"] == "!") == (abs(lh - rh) == 2), "a +2 or -2 without its mark, or the mark without it")
        if abs(lh - rh) == 2:
            unbalanced.append((n["id"], n["value"], lh - rh))
        return (n["value"], n["stored_height_edges"], left, right), 1 + max(lh, rh)

    unbalanced = []
    shape, _ = build(tree["root"], None, None)
    told = [(u["node"], u["value"], u["balance"]) for u in record["facts"]["out_of_balance"]]
    check(sorted(told) == sorted(unbalanced), "facts.out_of_balance is not every node at +2 or -2")
    return shape


def run_lesson(avl, seed):
    rng = random.Random(seed)
    spread = rng.choice([5, 20, 1000])
    ops = []
    for _ in range(rng.randrange(10, 120)):
        choice = rng.choice([1, 1, 1, 2, 2, 3, 4, 5, 6])
        ops.append((choice, rng.randrange(spread)) if choice <= 3 else (choice, None))
    text = " ".join(f"{c} {v} y" if v is not None else f"{c} y" for c, v in ops) + " 7"
    run = subprocess.run([avl, "--trace=json"], input=text.encode(), capture_output=True,
                         timeout=60)
    lines = run.stderr.decode().splitlines()
    header = json.loads(lines[0])
    check(header["format"] == 2, "no format line first")
    by_pass = {}
    for line in lines[1:]:
        record = json.loads(line)
        by_pass.setdefault(record["pass"], []).append(record)
    root = None
    checked = 0
    for number, (choice, value) in enumerate(ops, start=1):
        records = by_pass.get(number, [])
        for record in records:
            if record.get("tree") is not None:
                tree_of(record)
        repairs = []
        if choice == 1:
            root = insert(root, value, repairs)
        elif choice == 2:
            root = delete(root, value, repairs)
        told = [(r["facts"]["unbalanced"]["value"], r["facts"]["unbalanced"]["balance"],
                 r["facts"]["unbalanced"]["case"]) for r in records if "unbalanced" in r["facts"]]
        check(told == repairs, f"pass {number}: repairs {told}, the model's {repairs}")
        numbers = [r["facts"]["unbalanced"]["repair"] for r in records if "unbalanced" in r["facts"]]
        check(numbers == list(range(1, len(numbers) + 1)), f"pass {number}: repairs numbered {numbers}")
        if choice == 3 or (choice == 2 and records and records[-1]["kind"] == "search"):
            found = records[-1]["facts"]["found"]
            check(found == (value in orders(root, "inorder")), f"pass {number}: found is {found}")
            if found:
                node = {n["id"]: n for n in records[-1]["tree"]["nodes"]}[records[-1]["facts"]["found_node"]]
                check(node["value"] == value and node["mark"] == "=", f"pass {number}: found_node")
        turns = [r["facts"]["rotation"]["direction"] for r in records if "rotation" in r["facts"]]
        want = []
        for _, _, case in repairs:
            want += {"LL": ["right"], "RR": ["left"], "LR": ["left", "right"],
                     "RL": ["right", "left"]}[case]
        check(turns == want, f"pass {number}: rotations {turns}, the case wants {want}")
        if choice <= 2 and records:
            last = tree_of(records[-1])
            # The last picture of a repair is drawn at its last rotation; the
            # nodes above it may then still hold their heights from before.
            stale_allowed = records[-1]["kind"] == "rotation"
            check(same_tree(last, shape_of(root), stale_allowed),
                  f"pass {number}: the last tree is not the model's")
            checked += 1
        if choice >= 4 and root is not None:
            visits = sorted((n["visit"], n["value"]) for n in records[-1]["tree"]["nodes"])
            which = {4: "inorder", 5: "preorder", 6: "postorder"}[choice]
            check([v for _, v in visits] == orders(root, which), f"pass {number}: visits")
            check(records[-1]["facts"]["printed"] == orders(root, which), f"pass {number}: printed")
    return checked


def odd_input_is_escaped(avl):
    """Input the narration quotes (quotes, backslashes, controls, bytes that
    are not UTF-8) leaves every line one valid JSON object."""
    text = b'1 3 y 1 4 y 1 5 y 1 y"q\\\x01\x1b[2J\xff\xfe y 7'
    run = subprocess.run([avl, "--trace=json"], input=text, capture_output=True, timeout=60)
    lines = run.stderr.decode("utf-8").splitlines()
    records = [json.loads(line) for line in lines]
    check(len(records) > 5, "too few records for the odd input")
    check(all(isinstance(r, dict) for r in records), "a line that is no object")
    quoted = [r for r in records if r.get("kind") == "words" and '"q\\' in r["narration"]]
    check(len(quoted) >= 1, "the odd value is not quoted in the narration")


def main():
    avl = sys.argv[1]
    try:
        odd_input_is_escaped(avl)
    except (Fault, ValueError) as fault:
        print(f"odd input: {fault}")
        return 1
    checked = 0
    for seed in range(1, 201):
        try:
            checked += run_lesson(avl, seed)
        except Fault as fault:
            print(f"seed {seed}: {fault}")
            return 1
    print(f"200 lessons, {checked} trees checked against the model")
    return 0 if checked > 1000 else 1


if __name__ == "__main__":
    sys.exit(main())
