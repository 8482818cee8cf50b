; output.asm: "$" strings and single characters to standard output, then a
; teletype character (int 10h AH=0Eh, which the runner shows as output too),
; then exit code 42. Exits with 3 when a call does not return what DOS returns in AL.
cpu 8086
%include "mz_header.inc"
%include "dos.inc"

start:
    push cs
    pop ds
    mov dx, greeting
    mov ah, dos_put_string
    int 21h
    cmp al, '$'
    jne .wrong
    mov dl, 'x'
    mov ah, dos_put_char
    int 21h
    cmp al, 'x'
    jne .wrong
    mov dx, empty
    mov ah, dos_put_string
    int 21h
    mov dx, second
    mov ah, dos_put_string
    int 21h
    mov ax, 0x0E54                ; teletype "T"
    int 10h
    exit_with 42
.wrong:
    exit_with 3

greeting: db "Hello, world", 13, 10, "$not this$"
empty:    db "$"
second:   db 0, 0xFF, "end$"
%include "mz_end.inc"
