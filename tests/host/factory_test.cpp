// The class object and the unload question, through the library's exports.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/host/teka_fixture.h"

namespace {

// The tests ask the library's exports for class objects, have those create input method objects,
// and judge ownership by the counts that AddRef and Release return. Out pointers start at a marker
// value, which tells a call that leaves them alone from one that writes null: an unknown class or
// an aggregation request leaves the marker, an unsupported interface replaces it with null.
// CanUnloadNow serves as the leak check, since it answers S_FALSE while an input method object
// lives or server locks are unbalanced.
void* const kUntouched = reinterpret_cast<void*>(0x5A5A5A5A);

using FactoryTest = TekaTest;

TEST_F(FactoryTest, OtherClassesAreNotAvailableAndOutIsNotWritten) {
  CLSID oneByteOff[16];
  for (int i = 0; i < 16; ++i) {
    oneByteOff[i] = kClsidTeka;
    // Flips the lowest bit of byte i alone, so the sixteen identifiers each differ from the real
    // one in a different byte. A comparison that skipped some byte would accept one of them.
    reinterpret_cast<unsigned char*>(&oneByteOff[i])[i] ^= 0x01;
  }
  for (int i = 0; i < 16; ++i) {
    SCOPED_TRACE(i);
    void* out = kUntouched;
    EXPECT_EQ(lib_.GetClassObject(oneByteOff[i], IID_IClassFactory, &out), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(out, kUntouched);
  }
  void* out = kUntouched;
  // The input method's interface identifier is known to the library, but it names no class.
  EXPECT_EQ(lib_.GetClassObject(kIidInputMethod, IID_IClassFactory, &out), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(out, kUntouched);
}

TEST_F(FactoryTest, EachRequestGetsItsOwnFactoryWithTheOnlyReference) {
  Ref<IClassFactory> a, b;
  ASSERT_EQ(lib_.GetClassObject(kClsidTeka, IID_IClassFactory, a.Out()), S_OK);
  ASSERT_EQ(lib_.GetClassObject(kClsidTeka, IID_IClassFactory, b.Out()), S_OK);
  ASSERT_NE(a.get(), nullptr);
  // Both factories are alive here, so different addresses prove different objects; after a release
  // the address could be reused.
  EXPECT_NE(a.get(), b.get());
  // The caller's reference is the only one: one more makes 2, two releases 0.
  IClassFactory* f = a.Detach();
  EXPECT_EQ(f->AddRef(), 2u);
  EXPECT_EQ(f->Release(), 1u);
  // The two releases balance the AddRef and the reference from GetClassObject, so f must not be
  // used after this.
  EXPECT_EQ(f->Release(), 0u);

  Ref<IUnknown> unknown;
  EXPECT_EQ(lib_.GetClassObject(kClsidTeka, IID_IUnknown, unknown.Out()), S_OK);
  EXPECT_NE(unknown.get(), nullptr);
}

TEST_F(FactoryTest, OtherInterfaceOfTheClassObjectGivesNullOut) {
  for (const IID* iid : {&kIidInputMethod, &IID_IDispatch, &IID_IPersist}) {
    // Set anew on each pass, so that the null found below was written by this pass's call.
    void* out = kUntouched;
    EXPECT_EQ(lib_.GetClassObject(kClsidTeka, *iid, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
  }
  EXPECT_EQ(lib_.CanUnloadNow(), S_OK);
}

TEST_F(FactoryTest, FactoryAnswersItsTwoInterfacesOnly) {
  Ref<IClassFactory> factory;
  ASSERT_EQ(lib_.GetClassObject(kClsidTeka, IID_IClassFactory, factory.Out()), S_OK);
  Ref<IUnknown> unknown;
  EXPECT_EQ(factory->QueryInterface(IID_IUnknown, unknown.Out()), S_OK);
  // COM identifies an object by its IUnknown pointer, so this has to be the very same address.
  EXPECT_EQ(static_cast<void*>(unknown.get()), static_cast<void*>(factory.get()));
  Ref<IClassFactory> again;
  EXPECT_EQ(factory->QueryInterface(IID_IClassFactory, again.Out()), S_OK);
  EXPECT_EQ(again.get(), factory.get());
  void* out = kUntouched;
  EXPECT_EQ(factory->QueryInterface(kIidInputMethod, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
}

TEST_F(FactoryTest, CreateInstanceRefusesAggregation) {
  Ref<IClassFactory> factory;
  ASSERT_EQ(lib_.GetClassObject(kClsidTeka, IID_IClassFactory, factory.Out()), S_OK);
  void* out = kUntouched;
  // The outer object only has to be non-null to be refused, and the factory is a convenient
  // pointer.
  EXPECT_EQ(factory->CreateInstance(reinterpret_cast<IUnknown*>(factory.get()), IID_IUnknown, &out),
            CLASS_E_NOAGGREGATION);
  EXPECT_EQ(out, kUntouched);
  // The factory is still held, but factories do not count, so S_OK means that no input method
  // object was left behind.
  EXPECT_EQ(lib_.CanUnloadNow(), S_OK);
}

TEST_F(FactoryTest, CreateInstanceHandsOutTheOnlyReference) {
  Ref<IClassFactory> factory;
  ASSERT_EQ(lib_.GetClassObject(kClsidTeka, IID_IClassFactory, factory.Out()), S_OK);
  for (const IID* iid : {&kIidInputMethod, &IID_IUnknown}) {
    IUnknown* object = nullptr;
    ASSERT_EQ(factory->CreateInstance(nullptr, *iid, reinterpret_cast<void**>(&object)), S_OK);
    ASSERT_NE(object, nullptr);
    // A creation reference kept besides the caller's would make this 3.
    EXPECT_EQ(object->AddRef(), 2u);
    EXPECT_EQ(object->Release(), 1u);
    EXPECT_EQ(object->Release(), 0u);
  }
}

// Asking for an interface the object lacks destroys the new object at once:
// nothing is left alive that would keep the library loaded.
TEST_F(FactoryTest, CreateInstanceForAnotherInterfaceLeavesNoObject) {
  Ref<IClassFactory> factory;
  ASSERT_EQ(lib_.GetClassObject(kClsidTeka, IID_IClassFactory, factory.Out()), S_OK);
  void* out = kUntouched;
  // The factory itself has this interface; the object it creates does not.
  EXPECT_EQ(factory->CreateInstance(nullptr, IID_IClassFactory, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(lib_.CanUnloadNow(), S_OK);
}

TEST_F(FactoryTest, ServerLocksKeepTheLibrary) {
  Ref<IClassFactory> factory;
  ASSERT_EQ(lib_.GetClassObject(kClsidTeka, IID_IClassFactory, factory.Out()), S_OK);
  // A live factory alone does not count.
  EXPECT_EQ(lib_.CanUnloadNow(), S_OK);
  // From here the lock count runs 1, 2, 1, 0, and the library may go only at 0.
  EXPECT_EQ(factory->LockServer(TRUE), S_OK);
  EXPECT_EQ(lib_.CanUnloadNow(), S_FALSE);
  EXPECT_EQ(factory->LockServer(TRUE), S_OK);
  EXPECT_EQ(factory->LockServer(FALSE), S_OK);
  EXPECT_EQ(lib_.CanUnloadNow(), S_FALSE);
  EXPECT_EQ(factory->LockServer(FALSE), S_OK);
  EXPECT_EQ(lib_.CanUnloadNow(), S_OK);
  // An unlock too many is not guarded: the count goes below zero.
  EXPECT_EQ(factory->LockServer(FALSE), S_OK);
  EXPECT_EQ(lib_.CanUnloadNow(), S_FALSE);
  // Takes the count from -1 back to 0, so the test ends with its locks balanced.
  EXPECT_EQ(factory->LockServer(TRUE), S_OK);
  EXPECT_EQ(lib_.CanUnloadNow(), S_OK);
}

// The library must not go while the host still holds an input method object.
TEST_F(FactoryTest, LiveInputMethodKeepsTheLibrary) {
  Ref<IInputMethod> first(lib_.CreateInputMethod());
  ASSERT_NE(first.get(), nullptr);
  EXPECT_EQ(lib_.CanUnloadNow(), S_FALSE);
  Ref<IInputMethod> second(lib_.CreateInputMethod());
  ASSERT_NE(second.get(), nullptr);
  // Live objects go 2, 1, 0 from here. Dropping the older one first shows that the answer follows
  // the number of objects, not the first one made.
  first.Reset();
  EXPECT_EQ(lib_.CanUnloadNow(), S_FALSE);
  second.Reset();
  EXPECT_EQ(lib_.CanUnloadNow(), S_OK);
}

}  // namespace
