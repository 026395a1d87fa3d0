// The dialogue written the usual way, as a peer for the session benchmark:
// the project's own tree, but scanf and printf for every read and text.
// It writes the same bytes as avl for sessions that only use well-formed
// answers, which the benchmark checks.
#include <cstdio>

#include "avl_tree.h"
#include "tree_output.h"

namespace {

node* root = nullptr;

void print_inorder(const node* n) {
  if (n == nullptr) return;
  print_inorder(n->left);
  printf("%d ", n->data);
  print_inorder(n->right);
}

void print_preorder(const node* n) {
  if (n == nullptr) return;
  printf("%d ", n->data);
  print_preorder(n->left);
  print_preorder(n->right);
}

void print_postorder(const node* n) {
  if (n == nullptr) return;
  print_postorder(n->left);
  print_postorder(n->right);
  printf("%d ", n->data);
}

}  // namespace

int main() {
  char answer = 'y';
  int choice = 0;
  int value = 0;
  while (answer == 'y' || answer == 'Y') {
    printf("\n\n------- AVL TREE --------\n");
    printf("\n1. Insert");
    printf("\n2. Delete");
    printf("\n3. Search");
    printf("\n4. Inorder");
    printf("\n5. Preorder");
    printf("\n6. Postorder");
    printf("\n7. EXIT");
    printf("\n\nEnter Your Choice: ");
    if (scanf("%d", &choice) != 1) break;
    switch (choice) {
      case 1:
        printf("\nEnter data: ");
        if (scanf("%d", &value) != 1) return 0;
        root = insert(root, value);
        break;
      case 2:
        printf("\nEnter data: ");
        if (scanf("%d", &value) != 1) return 0;
        root = deleteNode(root, value);
        break;
      case 3:
        printf("\nEnter data: ");
        if (scanf("%d", &value) != 1) return 0;
        if (search(root, value) != nullptr) {
          printf("\n Node found");
        } else {
          printf("\nNode not found!");
        }
        break;
      case 4:
        print_inorder(root);
        break;
      case 5:
        print_preorder(root);
        break;
      case 6:
        print_postorder(root);
        break;
      case 7:
        printf("\n\tProgram Terminated\n");
        destroy_tree(root);
        return 1;
      default:
        printf("\n\tInvalid Choice\n");
    }
    printf("\n\nDo you want to continue? ");
    if (scanf(" %c", &answer) != 1) break;
  }
  destroy_tree(root);
  return 0;
}
