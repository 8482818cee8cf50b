; print_byte.asm: the byte output of printing (F7), in the room before the
; status text.
cpu 8086

; print_byte: AL to the first parallel port (its status is not looked at).
;   changes: AX, DX
print_byte:
    mov ah, 0x00
    cwd                         ; DX = 0, the first port
    int 0x17
    ret
