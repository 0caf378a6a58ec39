namespace {

// A name of its own in each body: the two are never built together.
int own() { return 1; }

}  // namespace

int main() { return own() - 1; }
