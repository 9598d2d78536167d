.class A<T> extends class B<!T[]> { .field !!0 x }
