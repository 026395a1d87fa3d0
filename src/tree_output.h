// The three orders of a tree written to the console: each value followed by
// one blank, as printf("%d ") writes it. An empty tree writes nothing. The
// visits are told to `observer`, if any, before anything is written.
#ifndef TREE_OUTPUT_H_
#define TREE_OUTPUT_H_

#include "avl_tree.h"

void inorder(const node* n);
void preorder(const node* n);
void postorder(const node* n);
void inorder(const node* n, const TreeObserver* observer);
void preorder(const node* n, const TreeObserver* observer);
void postorder(const node* n, const TreeObserver* observer);

#endif  // TREE_OUTPUT_H_
