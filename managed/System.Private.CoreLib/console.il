// System.Console with System.IO.TextWriter and TextReader. The console's writers hold no
// buffer: each call encodes its text as UTF-8 (a high surrogate at the end of one call waits
// for the next call's low surrogate; a lone surrogate becomes U+FFFD) and hands the bytes to
// SystemNative_Write, looping over partial writes, under the writer's lock, so lines written
// from several threads never interleave and nothing is left to flush at exit. The reader takes
// bytes from SystemNative_Read on descriptor 0 and decodes them as UTF-8 (malformed bytes read
// as U+FFFD).

.namespace System.IO
{
  .class public abstract auto ansi beforefieldinit TextWriter extends System.Object
  {
    .method family hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Object::.ctor()
      ret
    }

    .method public hidebysig newslot virtual instance void Write(char 'value') cil managed
    {
      .maxstack 8
      ret
    }

    .method public hidebysig newslot virtual instance void Write(string 'value') cil managed
    {
      .maxstack 3
      .locals init (int32 V_i)
      ldarg.1
      brfalse.s Done
      br.s Test
    Loop:
      ldarg.0
      ldarg.1
      ldloc.0
      callvirt instance char System.String::get_Chars(int32)
      callvirt instance void System.IO.TextWriter::Write(char)
      ldloc.0
      ldc.i4.1
      add
      stloc.0
    Test:
      ldloc.0
      ldarg.1
      callvirt instance int32 System.String::get_Length()
      blt.s Loop
    Done:
      ret
    }

    .method public hidebysig newslot virtual instance void Write(bool 'value') cil managed
    {
      .maxstack 8
      ldarg.0
      ldarga.s 'value'
      call instance string System.Boolean::ToString()
      callvirt instance void System.IO.TextWriter::Write(string)
      ret
    }

    .method public hidebysig newslot virtual instance void Write(int32 'value') cil managed
    {
      .maxstack 8
      ldarg.0
      ldarga.s 'value'
      call instance string System.Int32::ToString()
      callvirt instance void System.IO.TextWriter::Write(string)
      ret
    }

    .method public hidebysig newslot virtual instance void Write(uint32 'value') cil managed
    {
      .maxstack 8
      ldarg.0
      ldarga.s 'value'
      call instance string System.UInt32::ToString()
      callvirt instance void System.IO.TextWriter::Write(string)
      ret
    }

    .method public hidebysig newslot virtual instance void Write(int64 'value') cil managed
    {
      .maxstack 8
      ldarg.0
      ldarga.s 'value'
      call instance string System.Int64::ToString()
      callvirt instance void System.IO.TextWriter::Write(string)
      ret
    }

    .method public hidebysig newslot virtual instance void Write(uint64 'value') cil managed
    {
      .maxstack 8
      ldarg.0
      ldarga.s 'value'
      call instance string System.UInt64::ToString()
      callvirt instance void System.IO.TextWriter::Write(string)
      ret
    }

    .method public hidebysig newslot virtual instance void Write(float64 'value') cil managed
    {
      .maxstack 8
      ldarg.0
      ldarga.s 'value'
      call instance string System.Double::ToString()
      callvirt instance void System.IO.TextWriter::Write(string)
      ret
    }

    // Nothing for null.
    .method public hidebysig newslot virtual instance void Write(object 'value') cil managed
    {
      .maxstack 8
      ldarg.1
      brfalse.s Done
      ldarg.0
      ldarg.1
      callvirt instance string System.Object::ToString()
      callvirt instance void System.IO.TextWriter::Write(string)
    Done:
      ret
    }

    .method public hidebysig newslot virtual instance void WriteLine() cil managed
    {
      .maxstack 8
      ldarg.0
      ldstr "\n"
      callvirt instance void System.IO.TextWriter::Write(string)
      ret
    }

    // The text and its line end go to Write(string) in one call.
    .method public hidebysig newslot virtual instance void WriteLine(string 'value') cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      ldstr "\n"
      call string System.String::Concat(string, string)
      callvirt instance void System.IO.TextWriter::Write(string)
      ret
    }

    .method public hidebysig newslot virtual instance void WriteLine(char 'value') cil managed
    {
      .maxstack 8
      ldarg.0
      ldarga.s 'value'
      call instance string System.Char::ToString()
      callvirt instance void System.IO.TextWriter::WriteLine(string)
      ret
    }

    .method public hidebysig newslot virtual instance void WriteLine(bool 'value') cil managed
    {
      .maxstack 8
      ldarg.0
      ldarga.s 'value'
      call instance string System.Boolean::ToString()
      callvirt instance void System.IO.TextWriter::WriteLine(string)
      ret
    }

    .method public hidebysig newslot virtual instance void WriteLine(int32 'value') cil managed
    {
      .maxstack 8
      ldarg.0
      ldarga.s 'value'
      call instance string System.Int32::ToString()
      callvirt instance void System.IO.TextWriter::WriteLine(string)
      ret
    }

    .method public hidebysig newslot virtual instance void WriteLine(uint32 'value') cil managed
    {
      .maxstack 8
      ldarg.0
      ldarga.s 'value'
      call instance string System.UInt32::ToString()
      callvirt instance void System.IO.TextWriter::WriteLine(string)
      ret
    }

    .method public hidebysig newslot virtual instance void WriteLine(int64 'value') cil managed
    {
      .maxstack 8
      ldarg.0
      ldarga.s 'value'
      call instance string System.Int64::ToString()
      callvirt instance void System.IO.TextWriter::WriteLine(string)
      ret
    }

    .method public hidebysig newslot virtual instance void WriteLine(uint64 'value') cil managed
    {
      .maxstack 8
      ldarg.0
      ldarga.s 'value'
      call instance string System.UInt64::ToString()
      callvirt instance void System.IO.TextWriter::WriteLine(string)
      ret
    }

    .method public hidebysig newslot virtual instance void WriteLine(float64 'value') cil managed
    {
      .maxstack 8
      ldarg.0
      ldarga.s 'value'
      call instance string System.Double::ToString()
      callvirt instance void System.IO.TextWriter::WriteLine(string)
      ret
    }

    .method public hidebysig newslot virtual instance void WriteLine(object 'value') cil managed
    {
      .maxstack 8
      ldarg.1
      brtrue.s Text
      ldarg.0
      callvirt instance void System.IO.TextWriter::WriteLine()
      ret
    Text:
      ldarg.0
      ldarg.1
      callvirt instance string System.Object::ToString()
      callvirt instance void System.IO.TextWriter::WriteLine(string)
      ret
    }

    .method public hidebysig newslot virtual instance void Flush() cil managed
    {
      .maxstack 8
      ret
    }
  }

  .class public abstract auto ansi beforefieldinit TextReader extends System.Object
  {
    .method family hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Object::.ctor()
      ret
    }

    // The next character, or -1 at the end.
    .method public hidebysig newslot virtual instance int32 Read() cil managed
    {
      .maxstack 8
      ldc.i4.m1
      ret
    }

    // The characters up to "\n" or "\r\n" (not included); null at the end.
    .method public hidebysig newslot virtual instance string ReadLine() cil managed
    {
      .maxstack 3
      .locals init (class System.Text.StringBuilder V_line, int32 V_c)
      newobj instance void System.Text.StringBuilder::.ctor()
      stloc.0
    Loop:
      ldarg.0
      callvirt instance int32 System.IO.TextReader::Read()
      dup
      stloc.1
      ldc.i4.m1
      beq.s End
      ldloc.1
      ldc.i4.s 10
      beq.s Line
      ldloc.0
      ldloc.1
      conv.u2
      callvirt instance class System.Text.StringBuilder System.Text.StringBuilder::Append(char)
      pop
      br.s Loop
    End:
      ldloc.0
      callvirt instance int32 System.Text.StringBuilder::get_Length()
      brtrue.s Line
      ldnull
      ret
    Line:
      ldloc.0
      callvirt instance string System.Text.StringBuilder::ToString()
      call string System.IO.TextReader::WithoutCarriageReturn(string)
      ret
    }

    .method assembly hidebysig static string WithoutCarriageReturn(string line) cil managed
    {
      .maxstack 4
      .locals init (int32 V_length)
      ldarg.0
      callvirt instance int32 System.String::get_Length()
      dup
      stloc.0
      brfalse.s Keep
      ldarg.0
      ldloc.0
      ldc.i4.1
      sub
      callvirt instance char System.String::get_Chars(int32)
      ldc.i4.s 13
      bne.un.s Keep
      ldarg.0
      ldc.i4.0
      ldloc.0
      ldc.i4.1
      sub
      call string System.IO.TextReader::Slice(string, int32, int32)
      ret
    Keep:
      ldarg.0
      ret
    }

    // The characters of text from start up to (not including) end.
    .method assembly hidebysig static string Slice(string text, int32 start, int32 end) cil managed
    {
      .maxstack 3
      .locals init (class System.Text.StringBuilder V_part)
      newobj instance void System.Text.StringBuilder::.ctor()
      stloc.0
      br.s Test
    Loop:
      ldloc.0
      ldarg.0
      ldarg.1
      callvirt instance char System.String::get_Chars(int32)
      callvirt instance class System.Text.StringBuilder System.Text.StringBuilder::Append(char)
      pop
      ldarg.1
      ldc.i4.1
      add
      starg.s start
    Test:
      ldarg.1
      ldarg.2
      blt.s Loop
      ldloc.0
      callvirt instance string System.Text.StringBuilder::ToString()
      ret
    }
  }

  // The console's writer for one descriptor.
  .class assembly auto ansi sealed beforefieldinit ConsoleWriter extends System.IO.TextWriter
  {
    .field private native int fd
    // A high surrogate written last, waiting for its low half; 0 when none.
    .field private int32 pending_high

    .method assembly hidebysig specialname rtspecialname instance void .ctor(native int fd) cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.IO.TextWriter::.ctor()
      ldarg.0
      ldarg.1
      stfld native int System.IO.ConsoleWriter::fd
      ret
    }

    .method public hidebysig virtual instance void Write(char 'value') cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      ldc.i4.1
      newobj instance void System.String::.ctor(char, int32)
      callvirt instance void System.IO.TextWriter::Write(string)
      ret
    }

    .method public hidebysig virtual instance void Write(string 'value') cil managed
    {
      .maxstack 4
      .locals init (bool V_taken, uint8[] V_bytes, int32 V_count)
      ldarg.1
      brfalse.s Done
      .try
      {
        ldarg.0
        ldloca.s V_taken
        call void System.Threading.Monitor::Enter(object, bool&)
        ldarg.1
        callvirt instance int32 System.String::get_Length()
        ldc.i4.3
        mul
        ldc.i4.4
        add
        newarr System.Byte
        stloc.1
        ldarg.0
        ldarg.1
        ldloc.1
        call instance int32 System.IO.ConsoleWriter::Encode(string, uint8[])
        stloc.2
        ldarg.0
        ldfld native int System.IO.ConsoleWriter::fd
        ldloc.1
        ldloc.2
        call void System.IO.ConsoleWriter::WriteAll(native int, uint8[], int32)
        leave.s Done
      }
      finally
      {
        ldloc.0
        brfalse.s NotTaken
        ldarg.0
        call void System.Threading.Monitor::Exit(object)
      NotTaken:
        endfinally
      }
    Done:
      ret
    }

    // UTF-8 of the pending surrogate and the text into bytes (3 bytes per char and 4 spare are
    // enough); the byte count. A trailing high surrogate becomes the new pending one.
    .method private hidebysig instance int32 Encode(string text, uint8[] bytes) cil managed
    {
      .maxstack 5
      .locals init (int32 V_high, int32 V_count, int32 V_i, int32 V_c, int32 V_length)
      ldarg.0
      ldfld int32 System.IO.ConsoleWriter::pending_high
      stloc.0
      ldarg.1
      callvirt instance int32 System.String::get_Length()
      stloc.s V_length
      br Test
    Loop:
      ldarg.1
      ldloc.2
      callvirt instance char System.String::get_Chars(int32)
      stloc.3
      ldloc.0
      brfalse.s NoHigh
      ldloc.3
      call bool System.IO.ConsoleWriter::IsLow(int32)
      brfalse.s LoneHigh
      // The pair's code point.
      ldarg.2
      ldloc.1
      ldloc.0
      ldc.i4 0xD800
      sub
      ldc.i4.s 10
      shl
      ldloc.3
      ldc.i4 0xDC00
      sub
      add
      ldc.i4 0x10000
      add
      call int32 System.IO.ConsoleWriter::Put(uint8[], int32, int32)
      stloc.1
      ldc.i4.0
      stloc.0
      br.s Next
    LoneHigh:
      ldarg.2
      ldloc.1
      ldc.i4 0xFFFD
      call int32 System.IO.ConsoleWriter::Put(uint8[], int32, int32)
      stloc.1
      ldc.i4.0
      stloc.0
    NoHigh:
      ldloc.3
      ldc.i4 0xD800
      blt.s Plain
      ldloc.3
      ldc.i4 0xDC00
      bge.s NotHigh
      ldloc.3
      stloc.0
      br.s Next
    NotHigh:
      ldloc.3
      call bool System.IO.ConsoleWriter::IsLow(int32)
      brfalse.s Plain
      ldc.i4 0xFFFD
      stloc.3
    Plain:
      ldarg.2
      ldloc.1
      ldloc.3
      call int32 System.IO.ConsoleWriter::Put(uint8[], int32, int32)
      stloc.1
    Next:
      ldloc.2
      ldc.i4.1
      add
      stloc.2
    Test:
      ldloc.2
      ldloc.s V_length
      blt Loop
      ldarg.0
      ldloc.0
      stfld int32 System.IO.ConsoleWriter::pending_high
      ldloc.1
      ret
    }

    .method private hidebysig static bool IsLow(int32 c) cil managed
    {
      .maxstack 8
      ldarg.0
      ldc.i4 0xDC00
      blt.s No
      ldarg.0
      ldc.i4 0xE000
      clt
      ret
    No:
      ldc.i4.0
      ret
    }

    // The UTF-8 bytes of one code point at bytes[at]; the position after them.
    .method private hidebysig static int32 Put(uint8[] bytes, int32 at, int32 cp) cil managed
    {
      .maxstack 5
      ldarg.2
      ldc.i4 0x80
      bge.s Two
      ldarg.0
      ldarg.1
      ldarg.2
      conv.u1
      stelem.i1
      ldarg.1
      ldc.i4.1
      add
      ret
    Two:
      ldarg.2
      ldc.i4 0x800
      bge.s Three
      ldarg.0
      ldarg.1
      ldarg.2
      ldc.i4.6
      shr
      ldc.i4 0xC0
      or
      conv.u1
      stelem.i1
      ldarg.0
      ldarg.1
      ldc.i4.1
      add
      ldarg.2
      call uint8 System.IO.ConsoleWriter::Tail(int32)
      stelem.i1
      ldarg.1
      ldc.i4.2
      add
      ret
    Three:
      ldarg.2
      ldc.i4 0x10000
      bge.s Four
      ldarg.0
      ldarg.1
      ldarg.2
      ldc.i4.s 12
      shr
      ldc.i4 0xE0
      or
      conv.u1
      stelem.i1
      ldarg.0
      ldarg.1
      ldc.i4.1
      add
      ldarg.2
      ldc.i4.6
      shr
      call uint8 System.IO.ConsoleWriter::Tail(int32)
      stelem.i1
      ldarg.0
      ldarg.1
      ldc.i4.2
      add
      ldarg.2
      call uint8 System.IO.ConsoleWriter::Tail(int32)
      stelem.i1
      ldarg.1
      ldc.i4.3
      add
      ret
    Four:
      ldarg.0
      ldarg.1
      ldarg.2
      ldc.i4.s 18
      shr
      ldc.i4 0xF0
      or
      conv.u1
      stelem.i1
      ldarg.0
      ldarg.1
      ldc.i4.1
      add
      ldarg.2
      ldc.i4.s 12
      shr
      call uint8 System.IO.ConsoleWriter::Tail(int32)
      stelem.i1
      ldarg.0
      ldarg.1
      ldc.i4.2
      add
      ldarg.2
      ldc.i4.6
      shr
      call uint8 System.IO.ConsoleWriter::Tail(int32)
      stelem.i1
      ldarg.0
      ldarg.1
      ldc.i4.3
      add
      ldarg.2
      call uint8 System.IO.ConsoleWriter::Tail(int32)
      stelem.i1
      ldarg.1
      ldc.i4.4
      add
      ret
    }

    // A continuation byte holding the low six bits.
    .method private hidebysig static uint8 Tail(int32 bits) cil managed
    {
      .maxstack 8
      ldarg.0
      ldc.i4.s 0x3F
      and
      ldc.i4 0x80
      or
      conv.u1
      ret
    }

    // Writes count bytes, looping over partial writes; stops at a failure.
    .method assembly hidebysig static void WriteAll(native int fd, uint8[] bytes, int32 count) cil managed
    {
      .maxstack 4
      .locals init (uint8& pinned V_data, int32 V_done, int32 V_written)
      ldarg.2
      brfalse.s Done
      ldarg.1
      ldc.i4.0
      ldelema System.Byte
      stloc.0
    Loop:
      ldarg.0
      ldloc.0
      conv.u
      ldloc.1
      add
      ldarg.2
      ldloc.1
      sub
      call int32 Interop/Sys::Write(native int, uint8*, int32)
      dup
      stloc.2
      ldc.i4.0
      ble.s Done
      ldloc.1
      ldloc.2
      add
      dup
      stloc.1
      ldarg.2
      blt.s Loop
    Done:
      ret
    }
  }

  // The console's reader of descriptor 0.
  .class assembly auto ansi sealed beforefieldinit ConsoleReader extends System.IO.TextReader
  {
    .field private uint8[] buffer
    .field private int32 start
    .field private int32 end
    .field private bool at_eof
    // Decoded characters Read hands out before reading more.
    .field private string chars
    .field private int32 next_char

    .method assembly hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.IO.TextReader::.ctor()
      ldarg.0
      ldc.i4 4096
      newarr System.Byte
      stfld uint8[] System.IO.ConsoleReader::buffer
      ret
    }

    .method public hidebysig virtual instance int32 Read() cil managed
    {
      .maxstack 4
      .locals init (bool V_taken, int32 V_result, string V_line)
      .try
      {
        ldarg.0
        ldloca.s V_taken
        call void System.Threading.Monitor::Enter(object, bool&)
        ldarg.0
        ldfld string System.IO.ConsoleReader::chars
        brfalse.s Refill
        ldarg.0
        ldfld int32 System.IO.ConsoleReader::next_char
        ldarg.0
        ldfld string System.IO.ConsoleReader::chars
        callvirt instance int32 System.String::get_Length()
        blt.s Take
      Refill:
        ldarg.0
        call instance string System.IO.ConsoleReader::ReadRawLine()
        stloc.2
        ldloc.2
        brtrue.s Fill
        ldc.i4.m1
        stloc.1
        leave.s Done
      Fill:
        ldarg.0
        ldloc.2
        stfld string System.IO.ConsoleReader::chars
        ldarg.0
        ldc.i4.0
        stfld int32 System.IO.ConsoleReader::next_char
      Take:
        ldarg.0
        ldfld string System.IO.ConsoleReader::chars
        ldarg.0
        ldfld int32 System.IO.ConsoleReader::next_char
        callvirt instance char System.String::get_Chars(int32)
        stloc.1
        ldarg.0
        ldarg.0
        ldfld int32 System.IO.ConsoleReader::next_char
        ldc.i4.1
        add
        stfld int32 System.IO.ConsoleReader::next_char
        leave.s Done
      }
      finally
      {
        ldloc.0
        brfalse.s NotTaken
        ldarg.0
        call void System.Threading.Monitor::Exit(object)
      NotTaken:
        endfinally
      }
    Done:
      ldloc.1
      ret
    }

    // What Read has not handed out yet comes first; then one line of bytes.
    .method public hidebysig virtual instance string ReadLine() cil managed
    {
      .maxstack 4
      .locals init (bool V_taken, string V_line)
      .try
      {
        ldarg.0
        ldloca.s V_taken
        call void System.Threading.Monitor::Enter(object, bool&)
        ldarg.0
        ldfld string System.IO.ConsoleReader::chars
        brfalse.s Fresh
        ldarg.0
        ldfld int32 System.IO.ConsoleReader::next_char
        ldarg.0
        ldfld string System.IO.ConsoleReader::chars
        callvirt instance int32 System.String::get_Length()
        bge.s Fresh
        ldarg.0
        ldfld string System.IO.ConsoleReader::chars
        ldarg.0
        ldfld int32 System.IO.ConsoleReader::next_char
        ldarg.0
        ldfld string System.IO.ConsoleReader::chars
        callvirt instance int32 System.String::get_Length()
        call string System.IO.TextReader::Slice(string, int32, int32)
        stloc.1
        ldarg.0
        ldnull
        stfld string System.IO.ConsoleReader::chars
        br.s Trim
      Fresh:
        ldarg.0
        call instance string System.IO.ConsoleReader::ReadRawLine()
        stloc.1
      Trim:
        ldloc.1
        brfalse.s Leave
        ldloc.1
        call string System.IO.ConsoleReader::WithoutLineEnd(string)
        stloc.1
      Leave:
        leave.s Done
      }
      finally
      {
        ldloc.0
        brfalse.s NotTaken
        ldarg.0
        call void System.Threading.Monitor::Exit(object)
      NotTaken:
        endfinally
      }
    Done:
      ldloc.1
      ret
    }

    .method private hidebysig static string WithoutLineEnd(string line) cil managed
    {
      .maxstack 4
      .locals init (int32 V_length)
      ldarg.0
      callvirt instance int32 System.String::get_Length()
      dup
      stloc.0
      brfalse.s Keep
      ldarg.0
      ldloc.0
      ldc.i4.1
      sub
      callvirt instance char System.String::get_Chars(int32)
      ldc.i4.s 10
      bne.un.s Keep
      ldarg.0
      ldc.i4.0
      ldloc.0
      ldc.i4.1
      sub
      call string System.IO.TextReader::Slice(string, int32, int32)
      call string System.IO.TextReader::WithoutCarriageReturn(string)
      ret
    Keep:
      ldarg.0
      ret
    }

    // The next line's bytes with its "\n" (none before the end of input), decoded; null at the
    // end of input.
    .method private hidebysig instance string ReadRawLine() cil managed
    {
      .maxstack 5
      .locals init (uint8[] V_line, int32 V_length, int32 V_b, uint8[] V_grown, uint8& pinned V_data, string V_text)
      ldc.i4.s 64
      newarr System.Byte
      stloc.0
    Loop:
      ldarg.0
      call instance int32 System.IO.ConsoleReader::NextByte()
      dup
      stloc.2
      ldc.i4.m1
      beq.s End
      ldloc.1
      ldloc.0
      ldlen
      conv.i4
      blt.s Store
      ldloc.0
      ldloc.1
      call uint8[] System.IO.ConsoleReader::Grow(uint8[], int32)
      stloc.0
    Store:
      ldloc.0
      ldloc.1
      ldloc.2
      conv.u1
      stelem.i1
      ldloc.1
      ldc.i4.1
      add
      stloc.1
      ldloc.2
      ldc.i4.s 10
      bne.un.s Loop
    End:
      ldloc.1
      brtrue.s Decode
      ldnull
      ret
    Decode:
      ldloc.0
      ldc.i4.0
      ldelema System.Byte
      stloc.s V_data
      ldloc.s V_data
      conv.u
      ldloc.1
      call string System.Text.Encoding::DecodeUtf8(uint8*, int32)
      stloc.s V_text
      ldc.i4.0
      conv.u
      stloc.s V_data
      ldloc.s V_text
      ret
    }

    // A twice as large copy of the first count bytes.
    .method private hidebysig static uint8[] Grow(uint8[] bytes, int32 count) cil managed
    {
      .maxstack 4
      .locals init (uint8[] V_grown, int32 V_i)
      ldarg.1
      ldc.i4.2
      mul
      newarr System.Byte
      stloc.0
      br.s Test
    Loop:
      ldloc.0
      ldloc.1
      ldarg.0
      ldloc.1
      ldelem.u1
      stelem.i1
      ldloc.1
      ldc.i4.1
      add
      stloc.1
    Test:
      ldloc.1
      ldarg.1
      blt.s Loop
      ldloc.0
      ret
    }

    // The next input byte, or -1 at the end of input (or on a read failure).
    .method private hidebysig instance int32 NextByte() cil managed
    {
      .maxstack 4
      .locals init (uint8& pinned V_data, int32 V_read, uint8 V_b)
      ldarg.0
      ldfld int32 System.IO.ConsoleReader::start
      ldarg.0
      ldfld int32 System.IO.ConsoleReader::end
      blt.s Take
      ldarg.0
      ldfld bool System.IO.ConsoleReader::at_eof
      brfalse.s Fill
      ldc.i4.m1
      ret
    Fill:
      ldarg.0
      ldfld uint8[] System.IO.ConsoleReader::buffer
      ldc.i4.0
      ldelema System.Byte
      stloc.0
      ldc.i4.0
      conv.i
      ldloc.0
      conv.u
      ldarg.0
      ldfld uint8[] System.IO.ConsoleReader::buffer
      ldlen
      conv.i4
      call int32 Interop/Sys::Read(native int, uint8*, int32)
      stloc.1
      ldc.i4.0
      conv.u
      stloc.0
      ldarg.0
      ldc.i4.0
      stfld int32 System.IO.ConsoleReader::start
      ldloc.1
      ldc.i4.0
      bgt.s Filled
      ldarg.0
      ldc.i4.0
      stfld int32 System.IO.ConsoleReader::end
      ldarg.0
      ldc.i4.1
      stfld bool System.IO.ConsoleReader::at_eof
      ldc.i4.m1
      ret
    Filled:
      ldarg.0
      ldloc.1
      stfld int32 System.IO.ConsoleReader::end
    Take:
      ldarg.0
      ldfld uint8[] System.IO.ConsoleReader::buffer
      ldarg.0
      ldfld int32 System.IO.ConsoleReader::start
      ldelem.u1
      ldarg.0
      ldarg.0
      ldfld int32 System.IO.ConsoleReader::start
      ldc.i4.1
      add
      stfld int32 System.IO.ConsoleReader::start
      ret
    }
  }
}

.namespace System
{
  .class public abstract auto ansi sealed beforefieldinit Console extends System.Object
  {
    .field private static class System.IO.TextWriter s_out
    .field private static class System.IO.TextWriter s_error
    .field private static class System.IO.TextReader s_in

    .method private hidebysig specialname rtspecialname static void .cctor() cil managed
    {
      .maxstack 8
      ldc.i4.1
      conv.i
      newobj instance void System.IO.ConsoleWriter::.ctor(native int)
      stsfld class System.IO.TextWriter System.Console::s_out
      ldc.i4.2
      conv.i
      newobj instance void System.IO.ConsoleWriter::.ctor(native int)
      stsfld class System.IO.TextWriter System.Console::s_error
      newobj instance void System.IO.ConsoleReader::.ctor()
      stsfld class System.IO.TextReader System.Console::s_in
      ret
    }

    .method public hidebysig specialname static class System.IO.TextWriter get_Out() cil managed
    {
      .maxstack 8
      volatile.
      ldsfld class System.IO.TextWriter System.Console::s_out
      ret
    }

    .method public hidebysig specialname static class System.IO.TextWriter get_Error() cil managed
    {
      .maxstack 8
      volatile.
      ldsfld class System.IO.TextWriter System.Console::s_error
      ret
    }

    .method public hidebysig specialname static class System.IO.TextReader get_In() cil managed
    {
      .maxstack 8
      volatile.
      ldsfld class System.IO.TextReader System.Console::s_in
      ret
    }

    .method public hidebysig static void SetOut(class System.IO.TextWriter newOut) cil managed
    {
      .maxstack 8
      ldarg.0
      brtrue.s Set
      ldstr "newOut"
      newobj instance void System.ArgumentNullException::.ctor(string)
      throw
    Set:
      ldarg.0
      volatile.
      stsfld class System.IO.TextWriter System.Console::s_out
      ret
    }

    .method public hidebysig static void SetError(class System.IO.TextWriter newError) cil managed
    {
      .maxstack 8
      ldarg.0
      brtrue.s Set
      ldstr "newError"
      newobj instance void System.ArgumentNullException::.ctor(string)
      throw
    Set:
      ldarg.0
      volatile.
      stsfld class System.IO.TextWriter System.Console::s_error
      ret
    }

    .method public hidebysig static string ReadLine() cil managed
    {
      .maxstack 8
      call class System.IO.TextReader System.Console::get_In()
      callvirt instance string System.IO.TextReader::ReadLine()
      ret
    }

    .method public hidebysig static void Write(string 'value') cil managed
    {
      .maxstack 8
      call class System.IO.TextWriter System.Console::get_Out()
      ldarg.0
      callvirt instance void System.IO.TextWriter::Write(string)
      ret
    }

    .method public hidebysig static void Write(char 'value') cil managed
    {
      .maxstack 8
      call class System.IO.TextWriter System.Console::get_Out()
      ldarg.0
      callvirt instance void System.IO.TextWriter::Write(char)
      ret
    }

    .method public hidebysig static void Write(bool 'value') cil managed
    {
      .maxstack 8
      call class System.IO.TextWriter System.Console::get_Out()
      ldarg.0
      callvirt instance void System.IO.TextWriter::Write(bool)
      ret
    }

    .method public hidebysig static void Write(int32 'value') cil managed
    {
      .maxstack 8
      call class System.IO.TextWriter System.Console::get_Out()
      ldarg.0
      callvirt instance void System.IO.TextWriter::Write(int32)
      ret
    }

    .method public hidebysig static void Write(uint32 'value') cil managed
    {
      .maxstack 8
      call class System.IO.TextWriter System.Console::get_Out()
      ldarg.0
      callvirt instance void System.IO.TextWriter::Write(uint32)
      ret
    }

    .method public hidebysig static void Write(int64 'value') cil managed
    {
      .maxstack 8
      call class System.IO.TextWriter System.Console::get_Out()
      ldarg.0
      callvirt instance void System.IO.TextWriter::Write(int64)
      ret
    }

    .method public hidebysig static void Write(uint64 'value') cil managed
    {
      .maxstack 8
      call class System.IO.TextWriter System.Console::get_Out()
      ldarg.0
      callvirt instance void System.IO.TextWriter::Write(uint64)
      ret
    }

    .method public hidebysig static void Write(float64 'value') cil managed
    {
      .maxstack 8
      call class System.IO.TextWriter System.Console::get_Out()
      ldarg.0
      callvirt instance void System.IO.TextWriter::Write(float64)
      ret
    }

    .method public hidebysig static void Write(object 'value') cil managed
    {
      .maxstack 8
      call class System.IO.TextWriter System.Console::get_Out()
      ldarg.0
      callvirt instance void System.IO.TextWriter::Write(object)
      ret
    }

    .method public hidebysig static void WriteLine() cil managed
    {
      .maxstack 8
      call class System.IO.TextWriter System.Console::get_Out()
      callvirt instance void System.IO.TextWriter::WriteLine()
      ret
    }

    .method public hidebysig static void WriteLine(string 'value') cil managed
    {
      .maxstack 8
      call class System.IO.TextWriter System.Console::get_Out()
      ldarg.0
      callvirt instance void System.IO.TextWriter::WriteLine(string)
      ret
    }

    .method public hidebysig static void WriteLine(char 'value') cil managed
    {
      .maxstack 8
      call class System.IO.TextWriter System.Console::get_Out()
      ldarg.0
      callvirt instance void System.IO.TextWriter::WriteLine(char)
      ret
    }

    .method public hidebysig static void WriteLine(bool 'value') cil managed
    {
      .maxstack 8
      call class System.IO.TextWriter System.Console::get_Out()
      ldarg.0
      callvirt instance void System.IO.TextWriter::WriteLine(bool)
      ret
    }

    .method public hidebysig static void WriteLine(int32 'value') cil managed
    {
      .maxstack 8
      call class System.IO.TextWriter System.Console::get_Out()
      ldarg.0
      callvirt instance void System.IO.TextWriter::WriteLine(int32)
      ret
    }

    .method public hidebysig static void WriteLine(uint32 'value') cil managed
    {
      .maxstack 8
      call class System.IO.TextWriter System.Console::get_Out()
      ldarg.0
      callvirt instance void System.IO.TextWriter::WriteLine(uint32)
      ret
    }

    .method public hidebysig static void WriteLine(int64 'value') cil managed
    {
      .maxstack 8
      call class System.IO.TextWriter System.Console::get_Out()
      ldarg.0
      callvirt instance void System.IO.TextWriter::WriteLine(int64)
      ret
    }

    .method public hidebysig static void WriteLine(uint64 'value') cil managed
    {
      .maxstack 8
      call class System.IO.TextWriter System.Console::get_Out()
      ldarg.0
      callvirt instance void System.IO.TextWriter::WriteLine(uint64)
      ret
    }

    .method public hidebysig static void WriteLine(float64 'value') cil managed
    {
      .maxstack 8
      call class System.IO.TextWriter System.Console::get_Out()
      ldarg.0
      callvirt instance void System.IO.TextWriter::WriteLine(float64)
      ret
    }

    .method public hidebysig static void WriteLine(object 'value') cil managed
    {
      .maxstack 8
      call class System.IO.TextWriter System.Console::get_Out()
      ldarg.0
      callvirt instance void System.IO.TextWriter::WriteLine(object)
      ret
    }
  }
}

// The native calls of the console, into the class library's System.Native.
.class private abstract auto ansi sealed beforefieldinit Interop extends System.Object
{
  .class nested assembly abstract auto ansi sealed beforefieldinit Sys extends System.Object
  {
    .method assembly hidebysig static pinvokeimpl("libSystem.Native" as "SystemNative_Write" cdecl)
        int32 Write(native int fd, uint8* buffer, int32 bufferSize) cil managed preservesig
    {
    }

    .method assembly hidebysig static pinvokeimpl("libSystem.Native" as "SystemNative_Read" cdecl)
        int32 Read(native int fd, uint8* buffer, int32 bufferSize) cil managed preservesig
    {
    }
  }
}
